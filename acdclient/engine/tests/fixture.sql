-- Test data of "acd_db". Every row a test relies on is here; the tests name the servers below.
-- Server list (stock_groups and stock_agents): twelve names, acd1, acd2, srv"quote, srv\back, mod1, fill01..fill07.
-- empty1 has a clock row only: no row in the tables the change check sums.

-- acd1: group 101 has three agents; agent 2003 is in groups 101 and 102; the relation 102-2004 is inactive although
-- group and agent are active; group 103 has no relation; group 104 and agent 2005 are inactive.
INSERT INTO stock_groups (Serv_Name, Group_Name, State, Calls_inQueue, Modified) VALUES
  ('acd1', '101', 1, 2, 3),
  ('acd1', '102', 1, 0, 1),
  ('acd1', '103', 1, 5, 0),
  ('acd1', '104', 0, 0, 2);
INSERT INTO stock_agents (Serv_Name, Agent_Name, State, Modified) VALUES
  ('acd1', '2001', 1, 4),
  ('acd1', '2002', 1, 0),
  ('acd1', '2003', 1, 1),
  ('acd1', '2004', 1, 0),
  ('acd1', '2005', 0, 6);
INSERT INTO stock_relations (Serv_Name, Group_Name, Agent_Name, State, Status, Timestamp, Modified) VALUES
  ('acd1', '101', '2001', 1, 0, 1700000000, 2),
  ('acd1', '101', '2002', 1, 2, 1700000100, 0),
  ('acd1', '101', '2003', 1, 3, 1700000200, 1),
  ('acd1', '102', '2003', 1, 1, 1700000300, 0),
  ('acd1', '102', '2004', 0, 0, 1700000400, 5),
  ('acd1', '104', '2005', 1, 4, 1700000500, 0);
INSERT INTO stock_time (Serv_Name, TimeDiff) VALUES ('acd1', 0);

-- acd2: no stock_time row.
INSERT INTO stock_groups (Serv_Name, Group_Name, State, Calls_inQueue, Modified) VALUES ('acd2', '201', 1, 0, 1);
INSERT INTO stock_agents (Serv_Name, Agent_Name, State, Modified) VALUES ('acd2', '3001', 1, 1);
INSERT INTO stock_relations (Serv_Name, Group_Name, Agent_Name, State, Status, Timestamp, Modified) VALUES
  ('acd2', '201', '3001', 1, 0, 1700000000, 1);

-- srv"quote: names with a double quote and a backslash. Group 9" or "1"="1 has no relation: a statement that let its
-- name through unescaped would list every agent of the server as its child.
INSERT INTO stock_groups (Serv_Name, Group_Name, State, Calls_inQueue, Modified) VALUES
  ('srv"quote', '5"G', 1, 1, 10),
  ('srv"quote', '9" or "1"="1', 1, 0, 0);
INSERT INTO stock_agents (Serv_Name, Agent_Name, State, Modified) VALUES
  ('srv"quote', '6\\A', 1, 20),
  ('srv"quote', '7''B', 1, 0);
INSERT INTO stock_relations (Serv_Name, Group_Name, Agent_Name, State, Status, Timestamp, Modified) VALUES
  ('srv"quote', '5"G', '6\\A', 1, 0, 1700000000, 30),
  ('srv"quote', '5"G', '7''B', 1, 2, 1700000000, 0);
INSERT INTO stock_time (Serv_Name, TimeDiff) VALUES ('srv"quote', 100);

-- srv\back: a server name with a backslash.
INSERT INTO stock_groups (Serv_Name, Group_Name, State, Calls_inQueue, Modified) VALUES ('srv\\back', '301', 1, 0, 7);
INSERT INTO stock_agents (Serv_Name, Agent_Name, State, Modified) VALUES ('srv\\back', '4001', 1, 0);
INSERT INTO stock_relations (Serv_Name, Group_Name, Agent_Name, State, Status, Timestamp, Modified) VALUES
  ('srv\\back', '301', '4001', 1, 0, 1700000000, 0);
INSERT INTO stock_time (Serv_Name, TimeDiff) VALUES ('srv\\back', -50);

-- mod1: the one server whose rows a test changes (it raises Modified).
INSERT INTO stock_groups (Serv_Name, Group_Name, State, Calls_inQueue, Modified) VALUES ('mod1', '1', 1, 0, 1);
INSERT INTO stock_agents (Serv_Name, Agent_Name, State, Modified) VALUES ('mod1', '1', 1, 1);
INSERT INTO stock_relations (Serv_Name, Group_Name, Agent_Name, State, Status, Timestamp, Modified) VALUES
  ('mod1', '1', '1', 1, 0, 1700000000, 1);

-- fill01..fill07: one group each, no agent.
INSERT INTO stock_groups (Serv_Name, Group_Name, State, Calls_inQueue, Modified) VALUES
  ('fill01', '1', 1, 0, 0), ('fill02', '1', 1, 0, 0), ('fill03', '1', 1, 0, 0), ('fill04', '1', 1, 0, 0),
  ('fill05', '1', 1, 0, 0), ('fill06', '1', 1, 0, 0), ('fill07', '1', 1, 0, 0);

-- empty1: a clock row and nothing in the summed tables.
INSERT INTO stock_time (Serv_Name, TimeDiff) VALUES ('empty1', 7);

-- acd2, current status: relation 202-3002 has an unknown status (7); 202-3003's status began in the future.
INSERT INTO stock_groups (Serv_Name, Group_Name, State, Calls_inQueue, Modified) VALUES ('acd2', '202', 1, 3, 0);
INSERT INTO stock_agents (Serv_Name, Agent_Name, State, Modified) VALUES ('acd2', '3002', 1, 0), ('acd2', '3003', 1, 0);
INSERT INTO stock_relations (Serv_Name, Group_Name, Agent_Name, State, Status, Timestamp, Modified) VALUES
  ('acd2', '202', '3002', 1, 7, 1700000000, 0),
  ('acd2', '202', '3003', 1, 2, 1900000000, 0);

-- acd1, status periods around the window S = 1700000000 .. E = 1700001000, beside the present statuses of the
-- relations above (2001@101 since S, 2002@101 since S+100, 2003@101 since S+200, 2003@102 since S+300,
-- 2004@102 since S+400, 2005@104 since S+500). Inside the window:
--   2001@101 st2 ends at S: nothing        2002@101 st1 from S-300 to S+100: 100
--   2003@101 st4 from S-1000 to S+50: 50    2003@101 st0 from S+50 to S+200: 150
--   2003@102 st2 from S-100 to S+300: 300   2004@102 st3 from S-50 to S+400: 400
--   2005@104 st0 from S-2000 to S+400: 400  2005@104 st1 from S+400 to S+500: 100
--   2001@103 st3 from S-100 to E+100: the whole window, 1000; its periods before S and after E: nothing.
INSERT INTO stock_status (Serv_Name, Group_Name, Agent_Name, Status, TimeStart, TimeEnd) VALUES
  ('acd1', '101', '2001', 2, 1699999500, 1700000000),
  ('acd1', '101', '2002', 1, 1699999700, 1700000100),
  ('acd1', '101', '2003', 4, 1699999000, 1700000050),
  ('acd1', '101', '2003', 0, 1700000050, 1700000200),
  ('acd1', '102', '2003', 2, 1699999900, 1700000300),
  ('acd1', '102', '2004', 3, 1699999950, 1700000400),
  ('acd1', '104', '2005', 0, 1699998000, 1700000400),
  ('acd1', '104', '2005', 1, 1700000400, 1700000500),
  ('acd1', '103', '2001', 0, 1699999700, 1699999900),
  ('acd1', '103', '2001', 3, 1699999900, 1700001100),
  ('acd1', '103', '2001', 4, 1700001100, 1700001200),
  ('acd2', '201', '3001', 1, 1699999000, 1700002000);

-- acd1, calls around the window T = 1700100000 .. 1700200000 (both ends included).
INSERT INTO stock_cdr (Serv_Name, Call_GUID, Timestamp, Group_Name, Agent_Name, Caller_Usur, Call_State, Close_Reason,
                       Queue_Dur, Call_Dur) VALUES
  ('acd1', 'g01', 1700100010, '101', '2001', '+4930100', 0, 0, 10, 100),
  ('acd1', 'g02', 1700100020, '101', '2001', '+4930101', 0, 1, 20, 59),
  ('acd1', 'g03', 1700100030, '101', '2002', '+4930102', 0, 0, 0, 60),
  ('acd1', 'g04', 1700100040, '101', '', '+4930103', 1, 0, 30, 0),
  ('acd1', 'g04', 1700100045, '101', '', '+4930103', 1, 0, 50, 0),
  ('acd1', 'g06', 1700100050, '101', '', '+4930104', 2, 4, 5, 0),
  ('acd1', 'g07', 1700100060, '101', '', '+4930105', 2, 2, 180, 0),
  ('acd1', 'g08', 1700100070, '101', '', '+4930106', 3, 0, 15, 0),
  ('acd1', 'g09', 1700099990, '101', '2001', '+4930107', 0, 0, 99, 999),
  ('acd1', 'g10', 1700100080, '102', '', '+4930108', 1, 0, 60, 0),
  ('acd1', 'g11', 1700100090, '104', '2005', '+4930109', 0, 0, 0, 90061),
  ('acd1', 'g12', 1700200000, '101', '2002', '+4930110', 0, 0, 40, 200),
  ('acd1', 'g13', 1700200001, '101', '2002', '+4930111', 0, 0, 40, 200),
  ('acd2', 'g14', 1700100010, '201', '3001', '+4930112', 0, 0, 5, 50);

-- A user that may log in but not use acd_db: selecting the database fails.
CREATE USER 'nogrant'@'%' IDENTIFIED BY 'nogrant-pw';
