-- Data of the fault tests (loaded after the schema): ACD server flt1 with groups Sales and Support, agents Ann, Bob
-- and Cid, 2000 finished status periods and 5000 calls of the last three and a half days, so that every page has rows to query.
SET @now = UNIX_TIMESTAMP();

INSERT INTO stock_time (Serv_Name, TimeDiff) VALUES ('flt1', 0);
INSERT INTO stock_groups (Serv_Name, Group_Name, State, Calls_inQueue, Modified) VALUES
  ('flt1', 'Sales', 1, 2, 1),
  ('flt1', 'Support', 1, 0, 1);
INSERT INTO stock_agents (Serv_Name, Agent_Name, State, Modified) VALUES
  ('flt1', 'Ann', 1, 1),
  ('flt1', 'Bob', 1, 1),
  ('flt1', 'Cid', 1, 1);
INSERT INTO stock_relations (Serv_Name, Group_Name, Agent_Name, State, Status, Timestamp, Modified) VALUES
  ('flt1', 'Sales', 'Ann', 1, 0, @now - 600, 1),
  ('flt1', 'Sales', 'Bob', 1, 2, @now - 600, 1),
  ('flt1', 'Support', 'Cid', 1, 1, @now - 600, 1);
INSERT INTO stock_status (Serv_Name, Group_Name, Agent_Name, Status, TimeStart, TimeEnd)
  SELECT 'flt1', 'Sales', IF(seq % 2, 'Ann', 'Bob'), seq % 5, @now - 120 * seq - 100, @now - 120 * seq
  FROM seq_1_to_2000;
INSERT INTO stock_cdr (Serv_Name, Call_GUID, Timestamp, Group_Name, Agent_Name, Caller_Usur, Call_State,
                       Close_Reason, Queue_Dur, Call_Dur)
  SELECT 'flt1', CONCAT('f', 5001 - seq), @now - 60 * (5001 - seq), IF(seq % 3, 'Sales', 'Support'),
         IF(seq % 3, 'Ann', 'Cid'), CONCAT('0555', LPAD(seq, 4, '0')), seq % 3, 1, seq % 30, 60 + seq % 90
  FROM seq_1_to_5000 ORDER BY seq;
