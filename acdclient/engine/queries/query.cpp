/*
 * Sends a query's SQL through the connection it was given and keeps the error code and text of
 * those calls for the caller to ask about afterwards. With no connection the run methods return
 * null or false at once and leave the last error as it was.
 */
#include "acdclient/engine/queries/query.h"

int AcdQuery::Run(CString, CString, CString, void*) { return 0; }

CString AcdQuery::BuildSql(CString, CString, CString) { return CString(); }

MYSQL_RES* AcdQuery::Execute(CString sql) {
  if (!connection) return nullptr;
  return connection->Query(sql, &lastErrorCode, &lastErrorText);
}

MYSQL_RES* AcdQuery::ExecuteInOneTrip(CString sql) {
  if (!connection) return nullptr;
  return connection->Query(sql, &lastErrorCode, &lastErrorText, false);
}

bool AcdQuery::ExecuteRows(const CString& sql, const std::function<void(MYSQL_ROW)>& take,
                           const std::function<void()>& meanwhile) {
  return connection && connection->QueryRows(sql, take, meanwhile, &lastErrorCode, &lastErrorText);
}

CString AcdQuery::Quote(const CString& name) const {
  // Without a connection the static escape stands in, so statement text can be built before a
  // session exists.
  CString escaped = connection ? connection->Escape(name) : AcdConnection::EscapeUtf8(name);
  return "\"" + escaped + "\"";
}

CString AcdQuery::ServerRange(const CString& server) const {
  CString quoted = Quote(server);
  return "Serv_Name>=" + quoted + " and Serv_Name<=" + quoted;
}
