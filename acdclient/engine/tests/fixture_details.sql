-- Call records for the detailed-records tests, on a server of their own (cdr1, only in stock_cdr: it is in no server
-- list). Loaded after fixture.sql. The tests work the expected records out from the rules below.
--
-- Calls n = 1..1200 of group 501, record ID 100000 + n, Call_GUID 'c<n>', Timestamp 1700000000 + 60 n, caller
-- '0555<n, four digits>', Queue_Dur n mod 120. By n mod 10:
--   0..5  answered (state 0, reason n mod 2) by agent 6001 + n mod 5, Call_Dur 30 + n mod 300;
--   6     abandoned (state 1, reason 0);
--   7     rejected for overflow (state 2, reason 4);
--   8     rejected for time-out (state 2, reason 2);
--   9     rejected with reason 3 (close-reason key 23, not in the table) when n mod 20 = 9, else abandoned.
-- Unanswered calls have no agent and Call_Dur 0.
-- Calls n with n mod 100 = 1 queued twice in group 501: a second record, ID 300000 + n, Timestamp + 5, answered by
-- agent 6002 (the group's list shows each call once, by its first record).
-- Calls n with n mod 50 = 0 passed on to group 502: a record ID 200000 + n, Timestamp + 30, answered by agent 6003.

CREATE TEMPORARY TABLE cdr_numbers (n INT NOT NULL PRIMARY KEY);
INSERT INTO cdr_numbers (n)
  SELECT a.d + 10 * b.d + 100 * c.d + 1000 * e.d + 1
  FROM (SELECT 0 d UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4 UNION ALL SELECT 5
        UNION ALL SELECT 6 UNION ALL SELECT 7 UNION ALL SELECT 8 UNION ALL SELECT 9) a,
       (SELECT 0 d UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4 UNION ALL SELECT 5
        UNION ALL SELECT 6 UNION ALL SELECT 7 UNION ALL SELECT 8 UNION ALL SELECT 9) b,
       (SELECT 0 d UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4 UNION ALL SELECT 5
        UNION ALL SELECT 6 UNION ALL SELECT 7 UNION ALL SELECT 8 UNION ALL SELECT 9) c,
       (SELECT 0 d UNION ALL SELECT 1) e
  WHERE a.d + 10 * b.d + 100 * c.d + 1000 * e.d + 1 <= 1200;

INSERT INTO stock_cdr (ID, Serv_Name, Call_GUID, Timestamp, Group_Name, Agent_Name, Caller_Usur, Call_State,
                       Close_Reason, Queue_Dur, Call_Dur)
  SELECT 100000 + n, 'cdr1', CONCAT('c', n), 1700000000 + 60 * n, '501',
         CASE WHEN n % 10 <= 5 THEN CAST(6001 + n % 5 AS CHAR) ELSE '' END,
         CONCAT('0555', LPAD(n, 4, '0')),
         CASE WHEN n % 10 <= 5 THEN 0 WHEN n % 10 IN (7, 8) THEN 2 WHEN n % 20 = 9 THEN 2 ELSE 1 END,
         CASE WHEN n % 10 <= 5 THEN n % 2 WHEN n % 10 = 7 THEN 4 WHEN n % 10 = 8 THEN 2 WHEN n % 20 = 9 THEN 3
              ELSE 0 END,
         n % 120,
         CASE WHEN n % 10 <= 5 THEN 30 + n % 300 ELSE 0 END
  FROM cdr_numbers;

INSERT INTO stock_cdr (ID, Serv_Name, Call_GUID, Timestamp, Group_Name, Agent_Name, Caller_Usur, Call_State,
                       Close_Reason, Queue_Dur, Call_Dur)
  SELECT 300000 + n, 'cdr1', CONCAT('c', n), 1700000000 + 60 * n + 5, '501', '6002', CONCAT('0555', LPAD(n, 4, '0')),
         0, 1, 3, 45
  FROM cdr_numbers WHERE n % 100 = 1;

INSERT INTO stock_cdr (ID, Serv_Name, Call_GUID, Timestamp, Group_Name, Agent_Name, Caller_Usur, Call_State,
                       Close_Reason, Queue_Dur, Call_Dur)
  SELECT 200000 + n, 'cdr1', CONCAT('c', n), 1700000000 + 60 * n + 30, '502', '6003', CONCAT('0555', LPAD(n, 4, '0')),
         0, 0, 10, 90
  FROM cdr_numbers WHERE n % 50 = 0;

DROP TEMPORARY TABLE cdr_numbers;
