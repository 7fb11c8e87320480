#pragma once
// The mail the server would send, written to a folder instead (one file per message, mode 0600)
// so that a host needs no mail server: whoever runs the server hands the code on or reads it.

#include <string>

namespace services {

class Mailer {
  public:
    Mailer(std::string folder, std::string from);
    // Writes one message; false when the folder cannot be written.
    bool Send(const std::string& to, const std::string& subject, const std::string& text);

  private:
    std::string folder_;
    std::string from_;
};

}  // namespace services
