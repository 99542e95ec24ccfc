// "logon": the user this process runs as, and how that user answers a
// credentials prompt.
#include "sections.h"

namespace sim::loader {

// Fills in the logon of the network being built: user and password are stored directly, while
// "prompt" is either a word or an object holding the credentials to enter. Without "prompt" the
// answer keeps the value it already had.
void ReadLogon(const Node& node, Build& build)
{
    Fields fields(node, {"user", "password", "prompt"});
    Logon& logon = build.network->logon;
    logon.user = fields.Text("user");
    logon.password = fields.Text("password");
    if (auto prompt = fields.Get("prompt")) {
        if (prompt->json.is_string()) {
            std::string answer = prompt->Utf8();
            if (answer == "decline")
                logon.prompt = PromptAnswer::Decline;
            else if (answer == "accept")
                logon.prompt = PromptAnswer::Accept;
            else
                prompt->Fail("expected \"decline\", \"accept\" or {\"user\": ..., \"password\": ...}, found \"" +
                             answer + "\"");
        } else {
            // Entered credentials must name a user, but their password may be left out.
            Fields entered(*prompt, {"user", "password"});
            logon.prompt = PromptAnswer::Enter;
            logon.entered = {entered.RequiredText("user"), entered.Text("password")};
        }
    }
}

}  // namespace sim::loader
