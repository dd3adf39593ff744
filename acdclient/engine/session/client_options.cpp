#include "acdclient/engine/session/client_options.h"

#include <cstdlib>
#include <cstring>

namespace {

// 1-65535 written in digits only, else 0.
unsigned PortNumber(const std::string& text) {
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return 0;
  unsigned long n = std::strtoul(text.c_str(), nullptr, 10);
  return n >= 1 && n <= 65535 ? (unsigned)n : 0;
}

bool OptionSet(MYSQL* handle, mysql_option option) {
  const char* value = nullptr;
  return mysql_get_optionv(handle, option, &value) == 0 && value && *value;
}

}  // namespace

AcdHostAddress AcdHostAddress::Parse(const CString& typed) {
  AcdHostAddress a;
  a.host = typed.str();
  const std::string& t = a.host;
  if (!t.empty() && t.front() == '[') {
    size_t close = t.find(']');
    if (close == std::string::npos) return a;
    std::string rest = t.substr(close + 1);
    unsigned port = rest.empty() ? 0 : rest.front() == ':' ? PortNumber(rest.substr(1)) : 0;
    if (!rest.empty() && port == 0) return a;
    std::string inner = t.substr(1, close - 1);
    a.host = inner;
    a.port = port;
    return a;
  }
  size_t colon = t.rfind(':');
  // More than one colon without brackets is an IPv6 address on its own.
  if (colon == std::string::npos || t.find(':') != colon) return a;
  unsigned port = PortNumber(t.substr(colon + 1));
  if (port == 0 || colon == 0) return a;
  a.host = t.substr(0, colon);
  a.port = port;
  return a;
}

AcdConnectTarget ApplyClientOptions(MYSQL* handle, const CString& typedHost) {
  AcdConnectTarget target;
  AcdHostAddress address = AcdHostAddress::Parse(typedHost);
  target.host = address.host;
  // The library reads the option files inside mysql_real_connect, after the options set before it, which the
  // files would then override. A connect over a protocol this system does not have reads them and fails before
  // any input or output; the options read stay on the handle (CLIENT_REMEMBER_OPTIONS), and the real connect
  // that follows does not read them again.
  mysql_optionsv(handle, MYSQL_READ_DEFAULT_GROUP, "vxa");
  unsigned protocol = MYSQL_PROTOCOL_MEMORY;
  mysql_optionsv(handle, MYSQL_OPT_PROTOCOL, &protocol);
  mysql_real_connect(handle, target.host.c_str(), "", "", "", 0, nullptr, CLIENT_REMEMBER_OPTIONS);

  const bool local = address.host.empty() || address.host == "localhost";
  protocol = address.port != 0 ? MYSQL_PROTOCOL_TCP : MYSQL_PROTOCOL_DEFAULT;
  mysql_optionsv(handle, MYSQL_OPT_PROTOCOL, &protocol);

  // The environment names the server of this process (scripts and tests set it); it wins over the files, which
  // hold a system's defaults (Debian's name a socket in [client-server]).
  target.port = address.port;
  if (target.port == 0) {
    const char* env = getenv("MYSQL_TCP_PORT");
    if (env) target.port = PortNumber(env);
  }
  const char* socket = getenv("MYSQL_UNIX_PORT");
  if (socket && *socket) target.socket = socket;

  const bool authority = OptionSet(handle, MYSQL_OPT_SSL_CA) || OptionSet(handle, MYSQL_OPT_SSL_CAPATH);
  target.tlsAsked = authority || OptionSet(handle, MYSQL_OPT_SSL_CERT) || OptionSet(handle, MYSQL_OPT_SSL_KEY) ||
                    OptionSet(handle, MYSQL_OPT_TLS_VERSION) || OptionSet(handle, MYSQL_OPT_SSL_CIPHER);
  // Without the check the library encrypts with any certificate, of any host, and goes on in clear text with a
  // server that has no TLS. A local socket does not cross the network, and the certificate names no "localhost".
  if (authority && !(local && address.port == 0)) {
    my_bool on = 1;
    mysql_optionsv(handle, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &on);
    target.verifies = true;
  }
  return target;
}

CString DescribeTransport(MYSQL* handle, bool verified) {
  const char* cipher = handle ? mysql_get_ssl_cipher(handle) : nullptr;
  if (!cipher) return CString("not encrypted");
  const char* version = nullptr;
  mariadb_get_infov(handle, MARIADB_CONNECTION_TLS_VERSION, &version);
  CString text;
  text.Format("encrypted (%s, %s), server certificate %s", version ? version : "TLS", cipher,
              verified ? "verified" : "not verified");
  return text;
}
