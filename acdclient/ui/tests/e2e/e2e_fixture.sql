-- Data of the end-to-end run, loaded after the schema and the views' data (server vxa1). Group 301 with numbered
-- names, as the call records of a group are looked up by its number: agents 4001 online for 10 minutes, 4002 away
-- for 30, 4003 do-not-disturb for 2, two calls waiting; finished periods of 4001 (busy) and 4002 (offline) before
-- that; seven calls of the last two hours with every outcome, oldest first (the record IDs grow with time).
SET @now = UNIX_TIMESTAMP();

INSERT INTO stock_groups (Serv_Name, Group_Name, State, Calls_inQueue, Modified) VALUES ('vxa1', '301', 1, 2, 1);
INSERT INTO stock_agents (Serv_Name, Agent_Name, State, Modified) VALUES
  ('vxa1', '4001', 1, 1),
  ('vxa1', '4002', 1, 1),
  ('vxa1', '4003', 1, 1);
INSERT INTO stock_relations (Serv_Name, Group_Name, Agent_Name, State, Status, Timestamp, Modified) VALUES
  ('vxa1', '301', '4001', 1, 0, @now - 600, 1),
  ('vxa1', '301', '4002', 1, 3, @now - 1800, 1),
  ('vxa1', '301', '4003', 1, 4, @now - 120, 1);
INSERT INTO stock_status (Serv_Name, Group_Name, Agent_Name, Status, TimeStart, TimeEnd) VALUES
  ('vxa1', '301', '4001', 2, @now - 4200, @now - 600),
  ('vxa1', '301', '4002', 1, @now - 5400, @now - 1800);

INSERT INTO stock_cdr (Serv_Name, Call_GUID, Timestamp, Group_Name, Agent_Name, Caller_Usur, Call_State,
                       Close_Reason, Queue_Dur, Call_Dur) VALUES
  ('vxa1', 'e1', @now - 7000, '301', '4001', '0666000001', 0, 1, 12, 95),
  ('vxa1', 'e2', @now - 6000, '301', '4002', '0666000002', 0, 1, 40, 300),
  ('vxa1', 'e3', @now - 5000, '301', '', '0666000003', 1, 0, 75, 0),
  ('vxa1', 'e4', @now - 4000, '301', '', '0666000004', 2, 4, 0, 0),
  ('vxa1', 'e5', @now - 3000, '301', '', '0666000005', 2, 2, 120, 0),
  ('vxa1', 'e6', @now - 2000, '301', '4001', '0666000006', 0, 1, 8, 61),
  ('vxa1', 'e7', @now - 1000, '301', '', '0666000007', 1, 0, 33, 0);
