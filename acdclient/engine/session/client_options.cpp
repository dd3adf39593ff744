#include "acdclient/engine/session/client_options.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// 1-65535 written in digits only, else 0.
unsigned PortNumber(const std::string& text) {
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return 0;
  unsigned long n = std::strtoul(text.c_str(), nullptr, 10);
  return n >= 1 && n <= 65535 ? (unsigned)n : 0;
}

// How a setting's value goes to the library.
enum class ValueKind {
  Text,        // a text, or none when empty
  Number,      // an unsigned int
  Size,        // an unsigned long, with an optional K, M or G
  Flag,        // a my_bool: on or off
  Switch,      // no argument, given only to switch on (compress)
  Protocol,    // tcp, socket, pipe or memory
  SessionOwn,  // the session sets it itself, whatever a file says
};

// The options the client library reads from its files, by their names there (a name and its aliases).
struct LibraryOption {
  const char* names[3];
  mysql_option option;
  ValueKind kind;
  // A TLS setting: set (to a text, or on), it asks for TLS.
  bool tls;
  // It names a file or a folder.
  bool file;
};

const LibraryOption kOptions[] = {
    {{"host", "servername"}, MARIADB_OPT_HOST, ValueKind::Text, false, false},
    {{"port"}, MARIADB_OPT_PORT, ValueKind::Number, false, false},
    {{"socket", "unix-socket"}, MARIADB_OPT_UNIXSOCKET, ValueKind::Text, false, false},
    {{"protocol"}, MYSQL_OPT_PROTOCOL, ValueKind::Protocol, false, false},
    {{"bind-address"}, MYSQL_OPT_BIND, ValueKind::Text, false, false},
    {{"user"}, MARIADB_OPT_USER, ValueKind::Text, false, false},
    {{"password", "passwd"}, MARIADB_OPT_PASSWORD, ValueKind::Text, false, false},
    {{"ssl-ca", "tls-ca"}, MYSQL_OPT_SSL_CA, ValueKind::Text, true, true},
    {{"ssl-capath", "tls-capath"}, MYSQL_OPT_SSL_CAPATH, ValueKind::Text, true, true},
    {{"ssl-cert", "tls-cert"}, MYSQL_OPT_SSL_CERT, ValueKind::Text, true, true},
    {{"ssl-key", "tls-key"}, MYSQL_OPT_SSL_KEY, ValueKind::Text, true, true},
    {{"ssl-crl", "tls-crl"}, MYSQL_OPT_SSL_CRL, ValueKind::Text, true, true},
    {{"ssl-crlpath", "tls-crlpath"}, MYSQL_OPT_SSL_CRLPATH, ValueKind::Text, true, true},
    {{"ssl-cipher", "tls-cipher"}, MYSQL_OPT_SSL_CIPHER, ValueKind::Text, true, false},
    {{"tls-version"}, MARIADB_OPT_TLS_VERSION, ValueKind::Text, true, false},
    {{"ssl-passphrase", "tls-passphrase"}, MARIADB_OPT_TLS_PASSPHRASE, ValueKind::Text, true, false},
    {{"ssl-fp", "tls-fp"}, MARIADB_OPT_SSL_FP, ValueKind::Text, true, false},
    {{"ssl-fp-list", "ssl-fplist", "tls-fplist"}, MARIADB_OPT_SSL_FP_LIST, ValueKind::Text, true, true},
    {{"ssl-verify-server-cert", "tls-verify-peer"}, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, ValueKind::Flag, true, false},
    {{"ssl-enforce", "tls-enforce"}, MYSQL_OPT_SSL_ENFORCE, ValueKind::Flag, true, false},
    {{"default-auth"}, MYSQL_DEFAULT_AUTH, ValueKind::Text, false, false},
    {{"plugin-dir"}, MYSQL_PLUGIN_DIR, ValueKind::Text, false, false},
    {{"server-public-key"}, MYSQL_SERVER_PUBLIC_KEY, ValueKind::Text, false, false},
    {{"restricted-auth"}, MARIADB_OPT_RESTRICTED_AUTH, ValueKind::Text, false, false},
    {{"secure-auth"}, MYSQL_SECURE_AUTH, ValueKind::Flag, false, false},
    {{"compress"}, MYSQL_OPT_COMPRESS, ValueKind::Switch, false, false},
    {{"init-command"}, MYSQL_INIT_COMMAND, ValueKind::Text, false, false},
    {{"max-allowed-packet"}, MYSQL_OPT_MAX_ALLOWED_PACKET, ValueKind::Size, false, false},
    {{"net-buffer-length"}, MYSQL_OPT_NET_BUFFER_LENGTH, ValueKind::Size, false, false},
    {{"report-data-truncation"}, MYSQL_REPORT_DATA_TRUNCATION, ValueKind::Flag, false, false},
    // The session's own: its texts are UTF-8, its database acd_db, its time-outs and its statements its own; a lost
    // session ends rather than comes back without its settings; it loads no local file.
    {{"default-character-set", "character-sets-dir"}, MYSQL_SET_CHARSET_NAME, ValueKind::SessionOwn, false, false},
    {{"database", "db"}, MARIADB_OPT_SCHEMA, ValueKind::SessionOwn, false, false},
    {{"connect-timeout", "timeout"}, MYSQL_OPT_CONNECT_TIMEOUT, ValueKind::SessionOwn, false, false},
    {{"reconnect"}, MYSQL_OPT_RECONNECT, ValueKind::SessionOwn, false, false},
    {{"multi-statements", "multi-queries", "multi-results"}, MARIADB_OPT_MULTI_STATEMENTS, ValueKind::SessionOwn,
     false, false},
    {{"local-infile", "disable-local-infile"}, MYSQL_OPT_LOCAL_INFILE, ValueKind::SessionOwn, false, false},
};
constexpr size_t kOptionCount = sizeof kOptions / sizeof kOptions[0];

size_t FindOption(const std::string& name) {
  for (size_t i = 0; i < kOptionCount; ++i)
    for (const char* alias : kOptions[i].names)
      if (alias && name == alias) return i;
  return kOptionCount;
}

std::string LowerText(const std::string& text) {
  std::string lower;
  for (char c : text) lower += (char)std::tolower((unsigned char)c);
  return lower;
}

// "on", "true", "1" or a name alone: 1; "off", "false", "0": 0; else -1.
int FlagValue(const AcdOptionSetting& setting) {
  if (!setting.hasValue) return 1;
  const std::string v = LowerText(setting.value);
  if (v == "1" || v == "on" || v == "true") return 1;
  if (v == "0" || v == "off" || v == "false") return 0;
  return -1;
}

// Digits with an optional K, M or G (times 1024 each); false when not such a number.
bool SizeValue(const std::string& text, unsigned long long limit, unsigned long long* out) {
  if (text.empty() || !std::isdigit((unsigned char)text[0])) return false;
  char* end = nullptr;
  errno = 0;
  unsigned long long n = std::strtoull(text.c_str(), &end, 10);
  if (errno != 0) return false;
  std::string unit = end;
  unsigned long long scale = unit.empty() ? 1 : unit == "K" || unit == "k" ? 1ull << 10
                                               : unit == "M" || unit == "m" ? 1ull << 20
                                               : unit == "G" || unit == "g" ? 1ull << 30
                                                                            : 0;
  if (scale == 0 || n > limit / scale) return false;
  *out = n * scale;
  return true;
}

int ProtocolValue(const std::string& text) {
  const std::string v = LowerText(text);
  if (v == "tcp") return MYSQL_PROTOCOL_TCP;
  if (v == "socket") return MYSQL_PROTOCOL_SOCKET;
  if (v == "pipe") return MYSQL_PROTOCOL_PIPE;
  if (v == "memory") return MYSQL_PROTOCOL_MEMORY;
  return -1;
}

// The setting in effect of each option: the last one read of any of its names. A flag written "skip-", "disable-"
// or "enable-" before its name counts as off, off and on.
struct InEffect {
  const AcdOptionSetting* setting = nullptr;
  int forced = -1;
};

// Gives the library one option's setting; false (and why) when its value does not fit the option.
bool ApplyOne(MYSQL* handle, const LibraryOption& option, const InEffect& effect, std::string* why) {
  const AcdOptionSetting& s = *effect.setting;
  switch (option.kind) {
    case ValueKind::Text:
      mysql_optionsv(handle, option.option, s.value.empty() ? nullptr : s.value.c_str());
      return true;
    case ValueKind::Number: {
      if (s.value.empty() || s.value.size() > 9 || s.value.find_first_not_of("0123456789") != std::string::npos) {
        *why = "not a number";
        return false;
      }
      unsigned value = (unsigned)std::strtoul(s.value.c_str(), nullptr, 10);
      mysql_optionsv(handle, option.option, &value);
      return true;
    }
    case ValueKind::Size: {
      unsigned long long n;
      if (!SizeValue(s.value, 0xFFFFFFFFull, &n)) {
        *why = "not a size (digits with K, M or G)";
        return false;
      }
      unsigned long value = (unsigned long)n;
      mysql_optionsv(handle, option.option, &value);
      return true;
    }
    case ValueKind::Flag:
    case ValueKind::Switch: {
      const int on = effect.forced >= 0 ? effect.forced : FlagValue(s);
      if (on < 0) {
        *why = "neither on nor off";
        return false;
      }
      if (option.kind == ValueKind::Switch) {
        if (on) mysql_optionsv(handle, option.option, nullptr);
      } else {
        my_bool value = (my_bool)on;
        mysql_optionsv(handle, option.option, &value);
      }
      return true;
    }
    case ValueKind::Protocol: {
      const int protocol = ProtocolValue(s.value);
      if (protocol < 0) {
        *why = "not tcp, socket, pipe or memory";
        return false;
      }
      unsigned value = (unsigned)protocol;
      mysql_optionsv(handle, option.option, &value);
      return true;
    }
    case ValueKind::SessionOwn: return true;
  }
  return true;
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

AcdConnectTarget ApplyClientOptions(MYSQL* handle, const CString& typedHost, const AcdOptionFiles& files) {
  AcdConnectTarget target;
  target.notes = files.Notes();
  InEffect effect[kOptionCount];
  for (const AcdOptionSetting& setting : files.Settings()) {
    size_t i = FindOption(setting.name);
    int forced = -1;
    if (i == kOptionCount) {
      for (const auto& [prefix, on] : {std::pair<const char*, int>{"skip-", 0}, {"disable-", 0}, {"enable-", 1}}) {
        const size_t length = std::strlen(prefix);
        if (setting.name.compare(0, length, prefix) != 0) continue;
        i = FindOption(setting.name.substr(length));
        if (i < kOptionCount && kOptions[i].kind != ValueKind::Flag && kOptions[i].kind != ValueKind::Switch)
          i = kOptionCount;
        forced = on;
        break;
      }
    }
    // Options of other programs ([client] is read by every client: a pager, a prompt) are theirs.
    if (i == kOptionCount) continue;
    effect[i] = {&setting, forced};
  }
  for (size_t i = 0; i < kOptionCount; ++i) {
    if (!effect[i].setting) continue;
    std::string why;
    if (!ApplyOne(handle, kOptions[i], effect[i], &why)) {
      target.notes.push_back(effect[i].setting->Place() + ": " + effect[i].setting->name + " " + why +
                             ", passed over");
      effect[i] = {};
    } else if (kOptions[i].kind != ValueKind::SessionOwn) {
      target.applied.push_back(*effect[i].setting);
    }
  }
  auto textOf = [&](mysql_option option) -> const AcdOptionSetting* {
    for (size_t i = 0; i < kOptionCount; ++i)
      if (kOptions[i].option == option && effect[i].setting && !effect[i].setting->value.empty())
        return effect[i].setting;
    return nullptr;
  };
  for (size_t i = 0; i < kOptionCount; ++i) {
    const AcdOptionSetting* s = effect[i].setting;
    if (!s || !kOptions[i].tls) continue;
    const bool set = kOptions[i].kind == ValueKind::Flag ? (effect[i].forced >= 0 ? effect[i].forced : FlagValue(*s)) == 1
                                                         : !s->value.empty();
    target.tlsAsked = target.tlsAsked || set;
    if (set && kOptions[i].file) target.tlsFiles.push_back(*s);
  }
  if (const AcdOptionSetting* ca = textOf(MYSQL_OPT_SSL_CA)) target.authority = *ca;
  else if (const AcdOptionSetting* capath = textOf(MYSQL_OPT_SSL_CAPATH)) target.authority = *capath;

  AcdHostAddress address = AcdHostAddress::Parse(typedHost);
  target.host = address.host;
  if (target.host.empty())
    if (const AcdOptionSetting* host = textOf(MARIADB_OPT_HOST)) target.host = host->value;
  target.local = (target.host.empty() || target.host == "localhost") && address.port == 0;
  if (address.port != 0) {
    unsigned protocol = MYSQL_PROTOCOL_TCP;
    mysql_optionsv(handle, MYSQL_OPT_PROTOCOL, &protocol);
  }
  // The environment names the server of this process (scripts and tests set it); it wins over the files, which
  // hold a system's defaults (Debian's name a socket in [client-server]).
  target.port = address.port;
  if (target.port == 0) {
    const char* env = getenv("MYSQL_TCP_PORT");
    if (env) target.port = PortNumber(env);
  }
  const char* socket = getenv("MYSQL_UNIX_PORT");
  if (socket && *socket) target.socket = socket;

  mysql_optionsv(handle, MYSQL_SET_CHARSET_NAME, "utf8mb4");
  unsigned noLocalFiles = 0;
  mysql_optionsv(handle, MYSQL_OPT_LOCAL_INFILE, &noLocalFiles);
  // Without the check the library encrypts with any certificate, of any host, and goes on in clear text with a
  // server that has no TLS. A local socket does not cross the network, and the certificate names no "localhost".
  if (!target.authority.name.empty() && !target.local) {
    my_bool on = 1;
    mysql_optionsv(handle, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &on);
    target.verifies = true;
  }
  return target;
}

AcdConnectTarget ApplyClientOptions(MYSQL* handle, const CString& typedHost) {
  return ApplyClientOptions(handle, typedHost, AcdOptionFiles::ReadDefault());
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
