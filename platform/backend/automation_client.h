// The other end of the test-automation channel (automation.h): connects to a program's socket and sends requests,
// one line each, reading one answer line each.
#pragma once
#include <string>
#include <vector>

namespace platform {

class AutomationClient {
public:
  AutomationClient() = default;
  ~AutomationClient();
  AutomationClient(const AutomationClient&) = delete;
  AutomationClient& operator=(const AutomationClient&) = delete;

  // Connects to the socket, trying again until it exists and accepts or timeoutMs passed.
  bool Connect(const std::string& socketPath, int timeoutMs = 10000);
  void Close();
  bool IsConnected() const { return m_fd >= 0; }

  // Sends one request (its words quoted as needed) and answers the answer's words: "ok" ... or "error" ...; a lost
  // connection or no answer within timeoutMs answers {"error", why}.
  std::vector<std::string> Request(const std::vector<std::string>& words, int timeoutMs = 70000);
  // The answer's words after "ok" when it is ok; false (and the message in *error) otherwise.
  bool Ok(const std::vector<std::string>& words, std::vector<std::string>* answer = nullptr,
          std::string* error = nullptr);
  // The first word after "ok", or empty when the request failed.
  std::string Value(const std::vector<std::string>& words);

private:
  int m_fd = -1;
  std::string m_pending;
};

}  // namespace platform
