mariadb-dump --single-transaction --master-data=1 --gtid --databases acd_db >acd_db.sql
