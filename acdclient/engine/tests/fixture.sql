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

-- A user that may log in but not use acd_db: selecting the database fails.
CREATE USER 'nogrant'@'%' IDENTIFIED BY 'nogrant-pw';
