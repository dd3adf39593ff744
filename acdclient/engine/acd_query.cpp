/*
 * Sends the SQL of derived queries through the connection and gives them quoted names to build it
 * from. Without a connection, statements yield null and names are escaped as UTF-8.
 */
#include "acdclient/engine/acd_query.h"

int AcdQuery::Run(CString, CString, CString, void*) { return 0; }

CString AcdQuery::BuildSql(CString, CString, CString) { return CString(); }

MYSQL_RES* AcdQuery::Execute(CString sql) {
  if (!connection) return nullptr;
  return connection->Query(sql, &lastErrorCode, &lastErrorText);
}

MYSQL_RES* AcdQuery::ExecuteNext(CString sql) {
  if (!connection) return nullptr;
  return connection->Query(sql, &lastErrorCode, &lastErrorText, false);
}

CString AcdQuery::Quote(const CString& name) const {
  CString escaped = connection ? connection->Escape(name) : AcdConnection::EscapeUtf8(name);
  return "\"" + escaped + "\"";
}

// Both bounds are the same quoted name, so just that server matches.
CString AcdQuery::ServerRange(const CString& server) const {
  CString quoted = Quote(server);
  return "Serv_Name>=" + quoted + " and Serv_Name<=" + quoted;
}
