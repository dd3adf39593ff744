-- Data of the view tests, on a server of their own (loaded after the schema and the demo data). ACD server vxa1:
-- groups Sales (3 calls in queue) and Support (1); agents Ann, Bob, Cid. Sales: Ann online, Bob busy; Support: Bob
-- busy, Cid offline. Every status began an hour ago. 1200 calls of Sales in the last 20 hours, one a minute, the
-- newest a minute ago: call n (1..1200) at now - 60 n, caller '0555<n, four digits>', answered by Ann; the record
-- IDs grow with time, as the server writes them.
SET @now = UNIX_TIMESTAMP();

INSERT INTO stock_time (Serv_Name, TimeDiff) VALUES ('vxa1', 0);
INSERT INTO stock_groups (Serv_Name, Group_Name, State, Calls_inQueue, Modified) VALUES
  ('vxa1', 'Sales', 1, 3, 1),
  ('vxa1', 'Support', 1, 1, 1);
INSERT INTO stock_agents (Serv_Name, Agent_Name, State, Modified) VALUES
  ('vxa1', 'Ann', 1, 1),
  ('vxa1', 'Bob', 1, 1),
  ('vxa1', 'Cid', 1, 1);
INSERT INTO stock_relations (Serv_Name, Group_Name, Agent_Name, State, Status, Timestamp, Modified) VALUES
  ('vxa1', 'Sales', 'Ann', 1, 0, @now - 3600, 1),
  ('vxa1', 'Sales', 'Bob', 1, 2, @now - 3600, 1),
  ('vxa1', 'Support', 'Bob', 1, 2, @now - 3600, 1),
  ('vxa1', 'Support', 'Cid', 1, 1, @now - 3600, 1);

INSERT INTO stock_cdr (Serv_Name, Call_GUID, Timestamp, Group_Name, Agent_Name, Caller_Usur, Call_State,
                       Close_Reason, Queue_Dur, Call_Dur)
  SELECT 'vxa1', CONCAT('v', 1201 - seq), @now - 60 * (1201 - seq), 'Sales', 'Ann',
         CONCAT('0555', LPAD(1201 - seq, 4, '0')), 0, 1, seq % 30, 60 + seq % 120
  FROM seq_1_to_1200 ORDER BY seq;
