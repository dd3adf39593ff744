-- One second of ACD activity on the demo data; scripts/demo feeds it to one client session once a second.
-- Two agents change their status (the old one becomes a finished period), some queues move, one or two calls end,
-- and about once a minute an agent leaves or rejoins a group. The Modified counter of a row is raised when what the
-- trees show changes (a group's or agent's membership), not for statuses and queues, which change every second.
SET @t = UNIX_TIMESTAMP();

CREATE TEMPORARY TABLE IF NOT EXISTS sim_pick (ID INT UNSIGNED PRIMARY KEY);
DELETE FROM sim_pick;
INSERT INTO sim_pick SELECT ID FROM stock_relations WHERE State = 1 ORDER BY RAND() LIMIT 2;
INSERT INTO stock_status (Serv_Name, Group_Name, Agent_Name, Status, TimeStart, TimeEnd)
  SELECT r.Serv_Name, r.Group_Name, r.Agent_Name, r.Status, r.Timestamp, @t
  FROM stock_relations r JOIN sim_pick p ON p.ID = r.ID WHERE r.Timestamp < @t;
UPDATE stock_relations r JOIN sim_pick p ON p.ID = r.ID
  SET r.Status = (r.Status + 1 + FLOOR(RAND() * 4)) % 5, r.Timestamp = @t;

UPDATE stock_groups
  SET Calls_inQueue = GREATEST(0, LEAST(12, Calls_inQueue + FLOOR(RAND() * 3) - 1))
  WHERE State = 1 AND RAND() < 0.3;

INSERT INTO stock_cdr (Serv_Name, Call_GUID, Timestamp, Group_Name, Agent_Name, Caller_Usur, Call_State,
                       Close_Reason, Queue_Dur, Call_Dur)
  SELECT Serv_Name, UUID(), @t, Group_Name,
         IF(o < 80, Agent_Name, ''),
         CONCAT('+4930', LPAD(FLOOR(RAND() * 10000000), 7, '0')),
         CASE WHEN o < 80 THEN 0 WHEN o < 90 THEN 1 ELSE 2 END,
         CASE WHEN o < 80 THEN o % 2 WHEN o < 90 THEN 0 WHEN o < 95 THEN 4 ELSE 2 END,
         CASE WHEN o < 80 THEN d % 121 WHEN o < 90 THEN 5 + d % 176 WHEN o < 95 THEN d % 31 ELSE 180 END,
         IF(o < 80, 20 + d % 881, 0)
  FROM (SELECT Serv_Name, Group_Name, Agent_Name, FLOOR(RAND() * 100) AS o, FLOOR(RAND() * 100000) AS d
        FROM stock_relations WHERE State = 1 ORDER BY RAND() LIMIT 2) calls
  WHERE RAND() < 0.8;

-- About once a minute a membership changes, so that a tree stays as the user left it between changes. The more
-- memberships are inactive, the likelier the change is a rejoin (always from four on), so leaves and rejoins
-- balance and only a few agents are out of a group at any time, however long the demo runs.
SET @inactive = (SELECT COUNT(*) FROM stock_relations WHERE State = 0);
SET @change = RAND() < 1 / 60;
SET @rejoin = RAND() * 4 < @inactive;
DELETE FROM sim_pick;
INSERT INTO sim_pick SELECT ID FROM stock_relations WHERE @change AND State = IF(@rejoin, 0, 1) ORDER BY RAND() LIMIT 1;
UPDATE stock_relations r JOIN sim_pick p ON p.ID = r.ID
  SET r.State = 1 - r.State, r.Timestamp = @t, r.Modified = r.Modified + 1;
