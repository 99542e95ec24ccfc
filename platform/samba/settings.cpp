/*
 * Reads from the environment which server to ask and which logon to use. ReadLogon loads the file
 * named there, lets ParseLogon split it into key and value lines, and wipes the file text whether
 * or not parsing succeeded. Nothing is cached, so each call looks at the environment again.
 */
#include "settings.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace samba {

namespace {

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return std::string();
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

}  // namespace

std::string DefaultServer()
{
    const char* server = std::getenv("CORVANE_SAMBA_SERVER");
    std::string name = server ? server : "";
    while (!name.empty() && name.front() == '\\') name.erase(0, 1);
    return name;
}

void Wipe(std::string& text)
{
    // Writing through a volatile pointer keeps the compiler from dropping the zeros as stores
    // nobody reads.
    volatile char* bytes = text.data();
    for (size_t i = 0; i < text.size(); ++i) bytes[i] = '\0';
    text.clear();
}

bool ParseLogon(const std::string& text, Logon& logon)
{
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = Trimmed(line.substr(0, equals));
        std::string value = Trimmed(line.substr(equals + 1));
        if (key == "username") {
            // DOMAIN\user names the domain in the user name.
            if (const size_t slash = value.find('\\'); slash != std::string::npos) {
                // CORP\ann gives domain CORP and user ann. A later domain line replaces CORP, as
                // the last line to set a field wins.
                logon.domain = value.substr(0, slash);
                value.erase(0, slash + 1);
            }
            logon.user = value;
        } else if (key == "password") {
            logon.password = value;
        } else if (key == "domain") {
            logon.domain = value;
        }
        Wipe(value);
        Wipe(line);
    }
    return !logon.user.empty();
}

bool ReadLogon(Logon& logon, std::string& refusal)
{
    const char* path = std::getenv("CORVANE_SAMBA_LOGON");
    // Returning false with refusal untouched means no logon was configured; the failures below
    // also return false but fill refusal, which is how a caller tells them apart.
    if (!path || !*path) return false;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        refusal = std::string("cannot read the logon file ") + path;
        return false;
    }
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const bool parsed = ParseLogon(text, logon);
    Wipe(text);
    if (!parsed) {
        refusal = std::string("the logon file ") + path + " names no user (a line \"username = ...\")";
        return false;
    }
    return true;
}

}  // namespace samba
