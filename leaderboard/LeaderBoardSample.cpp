/*
 * Every update copies the stored score and the typed name into the members, so a save press posts
 * values from the latest frame. Both save buttons go through post(), which opens the list and
 * starts postScore; the reply lands in highScores, and onGUI splits that text into rows again on
 * each draw. The stored "gameover" value decides whether anything is drawn, and gs decides which
 * heading and content appear.
 */
#include "leaderboard/LeaderBoardSample.h"

#include <string_view>
#include <vector>

#include "ads/AdsManager.h"
#include "platform/app/UrlEscape.h"
#include "platform/app/WebClient.h"

namespace kestravel {

namespace {
// The pieces of `text` between separators, empty ones dropped.
std::vector<std::string_view> pieces(std::string_view text, char separator) {
    // The views point into the caller's text, so that text must outlive the result and stay
    // unchanged.
    std::vector<std::string_view> out;
    size_t from = 0;
    // In "a||b" split at '|', the start moves through 0, 2 and 3, giving "a", an empty piece that
    // is dropped, and "b"; it then becomes 5, past the size of 4, and the loop ends.
    while (from <= text.size()) {
        size_t end = text.find(separator, from);
        if (end == std::string_view::npos) end = text.size();
        if (end > from) out.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    return out;
}

constexpr GuiColor kYellow{1, 1, 0, 1};
}  // namespace

void LeaderBoardSample::start() {
    showBackdrops(false);
    // Only a missing score is set to 0, so earlier progress survives a new scene.
    if (!prefs().hasKey("Completedscore")) prefs().setInt("Completedscore", 0);
}

void LeaderBoardSample::update() {
    totalScore = prefs().getInt("Completedscore", 0);
    maininput.with("LeaderBoardSample.maininput", [](InputField& field) { field.characterLimit = kNameLimit; });
    // The order matters: takeName may store an empty name, and the next call replaces it with the
    // default within the same update.
    takeName();
    useDefaultNameIfEmpty();
}

void LeaderBoardSample::takeName() {
    playerName = maininput ? maininput->text : std::string();
    prefs().setString("savename", playerName);
    playerName = prefs().getString("savename", "");
}

void LeaderBoardSample::useDefaultNameIfEmpty() {
    if (!playerName.empty()) return;
    playerName = defaultPlayerName;
    prefs().setString("savename", playerName);
    playerName = prefs().getString("savename", "");
}

// Changes the state only; the score heading appears once "gameover" is also 10.
void LeaderBoardSample::getsignin() { gs = gameState::enterscore; }

void LeaderBoardSample::savebtn() { post(); }

void LeaderBoardSample::savebtnLeaderboard() { post(); }

// Does not clear highScores, so a second press keeps showing the previous list until the new reply
// arrives; "(loading...)" appears only while there is no text.
void LeaderBoardSample::post() {
    prefs().setInt("gameover", kOpen);
    startCoroutine("postScore");
    gs = gameState::leaderboard;
    AdsManager::withInstance("leaderboard banners", [](AdsManager& ads) { ads.leaderboardLayout(); });
}

// Every press runs its own copy; whichever reply arrives last is the one that stays.
Routine LeaderBoardSample::postScore() {
    WebRequest request;
    // Name "Robin" with score 25 gives the link followed by "/add-pipe/Robin/25". The name is
    // escaped because it is a path segment of its own, and a slash in it would shift the score.
    request.url = PRIVATEURL + "/add-pipe/" + escapeUrl(playerName) + "/" + std::to_string(totalScore);
    request.secret = boardCode(PRIVATEURL);
    // Name and score were put into the request before the wait, so later updates don't alter what
    // is posted.
    auto reply = gameObject().world().service<WebClient>().send(std::move(request));
    co_await waitFor(reply);
    // A failed transfer has no text, which leaves the list waiting as before any reply.
    highScores = reply->ok ? reply->body : std::string();
}

void LeaderBoardSample::backedbtn() {
    // With 0 stored, onGUI returns at its first line and can't show the backdrops again after they
    // are hidden here. A request still running will store its reply all the same.
    prefs().setInt("gameover", 0);
    showBackdrops(false);
    AdsManager::withInstance("leaderboard closed banners", [](AdsManager& ads) { ads.menuLayout(); });
}

void LeaderBoardSample::onGUI() {
    if (prefs().getInt("gameover", 0) != kOpen) return;
    if (playerName.empty()) useDefaultNameIfEmpty();
    Gui& gui = Gui::current();
    const float width = float(gui.screenWidth()), height = float(gui.screenHeight());
    // Fractions of the screen keep the list in place at any resolution: on 1000 by 500 the area
    // starts at (31, 95) and is 550 wide and 500 high.
    gui.beginArea({0.031f * width, 0.19f * height, 0.55f * width, height});
    gui.beginVertical();
    if (gs == gameState::enterscore) {
        applyStyle();
        gui.label("Toper of the Games are: " + std::to_string(prefs().getInt("Completedscore", 0)), guiStyle);
    }
    if (gs == gameState::leaderboard) {
        applyStyle();
        gui.label("Toper of the Games are:", guiStyle);
        if (highScores.empty()) {
            gui.label("(loading...)", guiStyle);
            showBackdrops(true);
        } else {
            showBackdrops(true);
            drawRows();
        }
    }
    // Closes the groups in reverse order of opening; a return added between the begin and end
    // calls would leave them unbalanced.
    gui.endVertical();
    gui.endArea();
}

void LeaderBoardSample::applyStyle() {
    // Set on each draw, so the text follows a change of screen size; a width of 1920 gives about
    // 68.
    guiStyle.fontSize = Gui::current().screenWidth() / 28;
    guiStyle.color = kYellow;
}

// A line with a single field shows it alone; one with no field at all (only "|") draws nothing.
void LeaderBoardSample::drawRows() {
    Gui& gui = Gui::current();
    for (std::string_view line : pieces(highScores, '\n')) {
        const std::vector<std::string_view> fields = pieces(line, '|');
        if (fields.empty()) continue;
        gui.beginHorizontal();
        // Shows two fields at most: "Ann|120|7" draws "Ann" and "120". Since empty fields are
        // already dropped, "Ann||120" draws the same two.
        for (size_t i = 0; i < fields.size() && i < 2; ++i) gui.label(std::string(fields[i]), guiStyle);
        gui.endHorizontal();
    }
}

void LeaderBoardSample::showBackdrops(bool shown) {
    setActive(bgload, shown);
    setActive(bgloadcup, shown);
}

void LeaderBoardSample::describe(ClassInfo<LeaderBoardSample>& c) {
    c.field("totalScore", &LeaderBoardSample::totalScore)
        .field("playerName", &LeaderBoardSample::playerName)
        .field("highScores", &LeaderBoardSample::highScores)
        .field("bgload", &LeaderBoardSample::bgload)
        .field("bgloadcup", &LeaderBoardSample::bgloadcup)
        .field("maininput", &LeaderBoardSample::maininput)
        .field("defaultPlayerName", &LeaderBoardSample::defaultPlayerName);
    c.op("getsignin", &LeaderBoardSample::getsignin)
        .op("savebtn", &LeaderBoardSample::savebtn)
        .op("savebtnLeaderboard", &LeaderBoardSample::savebtnLeaderboard)
        .op("backedbtn", &LeaderBoardSample::backedbtn);
    // post() starts the routine by this name, so both strings must match.
    c.routine("postScore", &LeaderBoardSample::postScore);
    c.check([](const LeaderBoardSample& l) -> std::optional<std::string> {
        if (!l.maininput) return std::string("LeaderBoardSample needs its name field \"maininput\"");
        if (!l.bgload || !l.bgloadcup) return std::string("LeaderBoardSample needs its backdrops \"bgload\" and \"bgloadcup\"");
        return std::nullopt;
    });
}

}  // namespace kestravel
