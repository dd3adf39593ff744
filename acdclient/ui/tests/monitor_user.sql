-- The monitor's own account: it reads and nothing else.
CREATE USER 'monitor'@'%' IDENTIFIED BY 'monitor-pw';
GRANT SELECT ON acd_db.* TO 'monitor'@'%';
