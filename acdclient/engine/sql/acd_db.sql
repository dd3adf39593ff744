-- Tables of "acd_db" as the ACD service keeps them. Times are unix seconds. Group and agent names are the
-- service's numbers as text. `Modified` is a per-row change counter that the service raises when a row's name, state or membership
-- changes.
-- Strings compare with the default (case-insensitive) collation, as the service's own statements expect.

-- ACD groups of each ACD server; State 1 active, 0 removed; Calls_inQueue is the group's current queue length.
CREATE TABLE stock_groups (
  ID            INT UNSIGNED NOT NULL AUTO_INCREMENT,
  Serv_Name     VARCHAR(64)  NOT NULL,
  Group_Name    VARCHAR(64)  NOT NULL,
  State         TINYINT      NOT NULL DEFAULT 1,
  Calls_inQueue INT          NOT NULL DEFAULT 0,
  Modified      INT          NOT NULL DEFAULT 0,
  PRIMARY KEY (ID),
  UNIQUE KEY serv_group (Serv_Name, Group_Name)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- ACD agents of each ACD server; State 1 active, 0 removed.
CREATE TABLE stock_agents (
  ID         INT UNSIGNED NOT NULL AUTO_INCREMENT,
  Serv_Name  VARCHAR(64)  NOT NULL,
  Agent_Name VARCHAR(64)  NOT NULL,
  State      TINYINT      NOT NULL DEFAULT 1,
  Modified   INT          NOT NULL DEFAULT 0,
  PRIMARY KEY (ID),
  UNIQUE KEY serv_agent (Serv_Name, Agent_Name)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Membership of an agent in a group with the agent's present status in that group (0 online, 1 offline, 2 busy,
-- 3 away, 4 do not disturb) and the time stamp at which that status began; State 1 active, 0 removed.
CREATE TABLE stock_relations (
  ID         INT UNSIGNED NOT NULL AUTO_INCREMENT,
  Serv_Name  VARCHAR(64)  NOT NULL,
  Group_Name VARCHAR(64)  NOT NULL,
  Agent_Name VARCHAR(64)  NOT NULL,
  State      TINYINT      NOT NULL DEFAULT 1,
  Status     TINYINT      NOT NULL DEFAULT 1,
  Timestamp  BIGINT       NOT NULL DEFAULT 0,
  Modified   INT          NOT NULL DEFAULT 0,
  PRIMARY KEY (ID),
  UNIQUE KEY serv_group_agent (Serv_Name, Group_Name, Agent_Name),
  KEY serv_agent (Serv_Name, Agent_Name)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Finished status periods of an agent in a group: the status held from TimeStart to TimeEnd.
CREATE TABLE stock_status (
  ID         INT UNSIGNED NOT NULL AUTO_INCREMENT,
  Serv_Name  VARCHAR(64)  NOT NULL,
  Group_Name VARCHAR(64)  NOT NULL,
  Agent_Name VARCHAR(64)  NOT NULL,
  Status     TINYINT      NOT NULL,
  TimeStart  BIGINT       NOT NULL,
  TimeEnd    BIGINT       NOT NULL,
  PRIMARY KEY (ID),
  KEY serv_start (Serv_Name, TimeStart),
  KEY serv_end (Serv_Name, TimeEnd)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Call records: one row per call and group it reached (a call passed on to another group keeps its Call_GUID).
-- Call_State 0 answered, 1 abandoned, 2 rejected; Close_Reason for a rejected call 2 time-out, 4 overflow, otherwise
-- 0 or 1 (who hung up); Agent_Name is empty for a call no agent took; durations in seconds.
CREATE TABLE stock_cdr (
  ID           INT UNSIGNED NOT NULL AUTO_INCREMENT,
  Serv_Name    VARCHAR(64)  NOT NULL,
  Call_GUID    VARCHAR(64)  NOT NULL,
  Timestamp    BIGINT       NOT NULL,
  Group_Name   VARCHAR(64)  NOT NULL DEFAULT '',
  Agent_Name   VARCHAR(64)  NOT NULL DEFAULT '',
  Caller_Usur  VARCHAR(64)  NOT NULL DEFAULT '',
  Call_State   TINYINT      NOT NULL,
  Close_Reason TINYINT      NOT NULL DEFAULT 0,
  Queue_Dur    INT          NOT NULL DEFAULT 0,
  Call_Dur     INT          NOT NULL DEFAULT 0,
  PRIMARY KEY (ID),
  KEY serv_time (Serv_Name, Timestamp),
  KEY serv_group_time (Serv_Name, Group_Name, Timestamp),
  KEY serv_agent_time (Serv_Name, Agent_Name, Timestamp),
  KEY call_guid (Call_GUID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Per-server clock correction in seconds, added to the server's clock when windows are computed.
CREATE TABLE stock_time (
  Serv_Name VARCHAR(64) NOT NULL,
  TimeDiff  INT         NOT NULL DEFAULT 0,
  PRIMARY KEY (Serv_Name)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
