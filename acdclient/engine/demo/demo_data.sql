-- Demo contents of "acd_db": two ACD servers, twelve groups, a hundred agents, thirty days of status periods and
-- call records up to the moment of loading. Deterministic: every value is a hash of the row's number, so two loads
-- differ only by the time they are anchored at. Needs the schema loaded first and the Sequence engine (seq_1_to_N).

SET @now = UNIX_TIMESTAMP();
SET @span = 30 * 86400;
SET @start = @now - @span;

-- h(tag, n): a deterministic number 0..4294967295 for row n.
-- ACD-Main: groups 101-108, agents 2001-2070. ACD-Branch: groups 201-204, agents 3001-3030.
INSERT INTO stock_time (Serv_Name, TimeDiff) VALUES ('ACD-Main', 0), ('ACD-Branch', 0);

INSERT INTO stock_groups (Serv_Name, Group_Name, State, Calls_inQueue, Modified)
  SELECT 'ACD-Main', 100 + seq, 1, CRC32(CONCAT('queue', seq)) % 4, 1 FROM seq_1_to_8
  UNION ALL
  SELECT 'ACD-Branch', 200 + seq, 1, CRC32(CONCAT('queue', 10 + seq)) % 3, 1 FROM seq_1_to_4;

INSERT INTO stock_agents (Serv_Name, Agent_Name, State, Modified)
  SELECT 'ACD-Main', 2000 + seq, 1, 1 FROM seq_1_to_70
  UNION ALL
  SELECT 'ACD-Branch', 3000 + seq, 1, 1 FROM seq_1_to_30;

-- Every agent serves its home group; every third Main agent and every fourth Branch agent a second group as well.
INSERT INTO stock_relations (Serv_Name, Group_Name, Agent_Name, State, Status, Timestamp, Modified)
  SELECT 'ACD-Main', 101 + (seq - 1) % 8, 2000 + seq, 1, 1, @start, 1 FROM seq_1_to_70
  UNION ALL
  SELECT 'ACD-Main', 101 + (seq + 2) % 8, 2000 + seq, 1, 1, @start, 1 FROM seq_1_to_70 WHERE seq % 3 = 0
  UNION ALL
  SELECT 'ACD-Branch', 201 + (seq - 1) % 4, 3000 + seq, 1, 1, @start, 1 FROM seq_1_to_30
  UNION ALL
  SELECT 'ACD-Branch', 201 + (seq + 1) % 4, 3000 + seq, 1, 1, @start, 1 FROM seq_1_to_30 WHERE seq % 4 = 0;

-- Status periods: back-to-back periods of 5 to 81 minutes per relation from the start of the thirty days; the
-- statuses weighted online 35%, offline 20%, busy 30%, away 10%, do-not-disturb 5%.
CREATE TEMPORARY TABLE demo_periods AS
  SELECT r.ID AS rel, s.seq AS k,
         CASE WHEN CRC32(CONCAT('st', r.ID, ':', s.seq)) % 100 < 35 THEN 0
              WHEN CRC32(CONCAT('st', r.ID, ':', s.seq)) % 100 < 55 THEN 1
              WHEN CRC32(CONCAT('st', r.ID, ':', s.seq)) % 100 < 85 THEN 2
              WHEN CRC32(CONCAT('st', r.ID, ':', s.seq)) % 100 < 95 THEN 3
              ELSE 4 END AS Status,
         300 + CRC32(CONCAT('len', r.ID, ':', s.seq)) % 4560 AS len
  FROM stock_relations r JOIN seq_1_to_1200 s;

CREATE TEMPORARY TABLE demo_spans AS
  SELECT rel, k, Status,
         @start + SUM(len) OVER (PARTITION BY rel ORDER BY k) - len AS TimeStart,
         @start + SUM(len) OVER (PARTITION BY rel ORDER BY k) AS TimeEnd
  FROM demo_periods;

INSERT INTO stock_status (Serv_Name, Group_Name, Agent_Name, Status, TimeStart, TimeEnd)
  SELECT r.Serv_Name, r.Group_Name, r.Agent_Name, p.Status, p.TimeStart, p.TimeEnd
  FROM demo_spans p JOIN stock_relations r ON r.ID = p.rel
  WHERE p.TimeEnd <= @now
  ORDER BY p.TimeStart;

-- The present status began where the last finished period ended.
UPDATE stock_relations r
  JOIN (SELECT rel, MAX(TimeEnd) AS t FROM demo_spans WHERE TimeEnd <= @now GROUP BY rel) last ON last.rel = r.ID
  SET r.Timestamp = last.t, r.Status = CRC32(CONCAT('now', r.ID)) % 5;

DROP TEMPORARY TABLE demo_periods;
DROP TEMPORARY TABLE demo_spans;

-- Calls: 300000 over thirty days, in time order, about one every 8.6 seconds, spread over the twelve groups with
-- Main taking two thirds. 80% answered by an agent of the group, 10% abandoned, 10% rejected (overflow or time-out).
CREATE TEMPORARY TABLE demo_calls AS
  SELECT seq AS n,
         @start + (seq * @span) DIV 300000 AS t,
         CRC32(CONCAT('grp', seq)) % 12 AS g,
         CRC32(CONCAT('out', seq)) % 100 AS o,
         CRC32(CONCAT('agt', seq)) AS a,
         CRC32(CONCAT('dur', seq)) AS d
  FROM seq_1_to_300000;

INSERT INTO stock_cdr (Serv_Name, Call_GUID, Timestamp, Group_Name, Agent_Name, Caller_Usur, Call_State,
                       Close_Reason, Queue_Dur, Call_Dur)
  SELECT IF(g < 8, 'ACD-Main', 'ACD-Branch'),
         CONCAT(LPAD(HEX(CRC32(CONCAT('guid', n))), 8, '0'), '-', LPAD(HEX(n), 8, '0')),
         t,
         IF(g < 8, 101 + g, 193 + g),
         CASE WHEN o >= 80 THEN ''
              WHEN g < 8 THEN 2001 + g + 8 * (a % 8)
              ELSE 3001 + (g - 8) + 4 * (a % 7) END,
         CONCAT('+4930', LPAD(CRC32(CONCAT('caller', n)) % 10000000, 7, '0')),
         CASE WHEN o < 80 THEN 0 WHEN o < 90 THEN 1 ELSE 2 END,
         CASE WHEN o < 80 THEN a % 2 WHEN o < 90 THEN 0 WHEN o < 95 THEN 4 ELSE 2 END,
         CASE WHEN o < 80 THEN d % 121 WHEN o < 90 THEN 5 + d % 176 WHEN o < 95 THEN d % 31 ELSE 180 END,
         IF(o < 80, 20 + (d DIV 1000) % 881, 0)
  FROM demo_calls
  ORDER BY n;

DROP TEMPORARY TABLE demo_calls;
