// AcdQuery: the base of every query object. A query builds its SQL text from the server name and the time window
// and runs it on the session, keeping the rows it fetched inside itself.
#pragma once
#include <mysql.h>

#include "acdclient/engine/session/connection.h"
#include "platform/text/cstring.h"

class AcdQuery {
public:
  explicit AcdQuery(AcdConnection* connection) : connection(connection) {}
  virtual ~AcdQuery() = default;
  AcdQuery(const AcdQuery&) = delete;
  AcdQuery& operator=(const AcdQuery&) = delete;

  // Runs the statement for the server and window (unix seconds in decimal text) and takes its rows; non-zero when
  // it ran. `extra` carries the detailed-records key; other queries get null.
  virtual int Run(CString server, CString start, CString end, void* extra);
  virtual CString BuildSql(CString server, CString start, CString end);

  // Pings the session and runs the statement; the stored result set (the caller frees it with mysql_free_result)
  // or null when the session is closed, the ping fails or the statement fails.
  MYSQL_RES* Execute(CString sql);
  // The same in one round trip: no ping before the statement, whose own failure tells a lost session (closed then,
  // as by Execute's ping).
  MYSQL_RES* ExecuteInOneTrip(CString sql);
  // Runs the statement in one round trip (as ExecuteInOneTrip), handing each row to take as it arrives; meanwhile
  // runs while the server works on the statement. True when every row came.
  bool ExecuteRows(const CString& sql, const std::function<void(MYSQL_ROW)>& take,
                   const std::function<void()>& meanwhile = nullptr);

  // True when the last statement that failed here was ended by the server's statement limit: the session is still
  // open and only this query's result is missing.
  bool StatementOverran() const { return AcdConnection::IsStatementLimitError(lastErrorCode); }
  // The server's text for the last failed statement; empty when the session was closed or lost.
  const CString& GetLastErrorText() const { return lastErrorText; }

protected:
  // A name as an SQL string: between double quotes and escaped, so that no name ends or changes the statement.
  CString Quote(const CString& name) const;
  // "Serv_Name>=<server> and Serv_Name<=<server>": the same rows as an equality, for statements that read a time
  // range of the server. Against an equality the server reads an index that is ordered by the grouped name, row by
  // row in random order over the whole table; the closed range leaves it the index on (Serv_Name, time), so that it
  // reads the window's rows first and in the order they were written.
  CString ServerRange(const CString& server) const;

  AcdConnection* connection;

private:
  unsigned lastErrorCode = 0;
  CString lastErrorText;
};
