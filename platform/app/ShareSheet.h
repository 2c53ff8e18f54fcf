// Shares a line of text and a link, as the phone's share sheet would. On the desktop the window
// build puts "text link" on the clipboard instead; every share is recorded for headless runs and
// tests.
#pragma once
#include <string>
#include <vector>

namespace kestravel {

class ShareSheet {
public:
    struct Shared {
        std::string text;
        std::string link;
    };

    explicit ShareSheet(bool windowed);

    void share(const std::string& text, const std::string& link);
    const std::vector<Shared>& shared() const { return shared_; }

private:
    bool windowed_;
    std::vector<Shared> shared_;
};

}  // namespace kestravel
