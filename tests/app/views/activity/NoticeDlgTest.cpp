/*
 * Feeds notices as JSON to the reader dialog and checks what it draws: the title, the time and the
 * body split into lines. A helper attaches a dialog to the scene and hands it the notice, and a
 * second one reads the drawn lines back from the node tree. The player record must be in place
 * before a notice is handed over, because without it the dialog leaves its texts empty.
 */
#include "app/views/activity/NoticeDlg.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ActivityFixture.h"
#include "app/cfg/StringRes.h"
#include "engine/RichText.h"

namespace {

using engine::Json;

class NoticeDlgTest : public ActivityFixture {
protected:
    std::shared_ptr<NoticeDlg> reader(const Json& notice) {
        auto dlg = NoticeDlg::create();
        if (!dlg) return nullptr;
        scene()->addChild(dlg);
        dlg->setData(notice);
        return dlg;
    }
    // The body's lines, top first.
    static std::vector<std::string> lines(const std::shared_ptr<NoticeDlg>& dlg) {
        // Each row is paired with its height, so the result rests on where the lines are drawn and
        // not on the order they were added.
        std::vector<std::pair<float, std::string>> rows;
        auto body = dlg->page().find("text_content");
        if (!body) return {};
        for (const auto& c : body->getChildren()) {
            auto rich = std::dynamic_pointer_cast<engine::RichText>(c);
            if (rich) rows.emplace_back(c->getPositionY(), rich->textContent().value_or(""));
        }
        // A larger y is higher on the screen, so descending order gives the top line first; rows
        // at equal height keep their child order.
        std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        std::vector<std::string> out;
        for (auto& r : rows) out.push_back(r.second);
        return out;
    }
};

TEST_F(NoticeDlgTest, TheBodySplitsAtLineFeedsCarriageReturnsOrALiteralBackslashN) {
    struct Case {
        const char* name;
        std::string content;
        std::vector<std::string> lines;
    };
    // Only one kind of break applies per text: "x\\ny\nz" holds a real line feed, so it splits
    // there and the typed backslash-n stays inside the first line. An empty line is drawn as a
    // single space, which is why " " is expected between "top" and "bottom".
    const std::vector<Case> cases = {
        {"line feeds", "第一行\n第二行\n第三行", {"第一行", "第二行", "第三行"}},
        {"carriage return and line feed count as one", "one\r\ntwo\r\nthree", {"one", "two", "three"}},
        {"backslash-n without a real break", "a\\nb\\nc", {"a", "b", "c"}},
        {"a real break wins over backslash-n", "x\\ny\nz", {"x\\ny", "z"}},
        {"an empty line keeps its place", "top\n\nbottom", {"top", " ", "bottom"}},
        {"one line", "only", {"only"}},
    };
    pd()->basicData = Json{{"lv", 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto dlg = reader({{"id", 4}, {"title", "停服维护"}, {"time", "2026-12-28 09:00"}, {"content", c.content}});
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(textNamed(dlg->page().root, "text_title"), "停服维护");
        EXPECT_EQ(textNamed(dlg->page().root, "text_time"), "2026-12-28 09:00");
        EXPECT_EQ(lines(dlg), c.lines);
        dlg->removeFromParent();
    }
}

TEST_F(NoticeDlgTest, WithoutAPlayerRecordNothingIsFilledAndBadFieldsShowEmpty) {
    auto dlg = reader({{"id", 1}, {"title", "标题"}, {"time", "t"}, {"content", "正文"}});
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(textNamed(dlg->page().root, "text_title"), "");
    EXPECT_TRUE(lines(dlg).empty());

    // With a record present, a title that is a number and a content that is an array must read as
    // empty and not throw.
    pd()->basicData = Json{{"lv", 1}};
    auto odd = reader({{"id", 2}, {"title", 17}, {"content", Json::array()}});
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(textNamed(odd->page().root, "text_title"), "");
    // A bare string has no fields at all, and the dialog must still survive it.
    auto notObject = reader(Json("not a notice"));
    EXPECT_NE(notObject, nullptr);
}

TEST_F(NoticeDlgTest, TheFrameIsTitledAndItsCloseRemovesTheReaderAtOnce) {
    pd()->basicData = Json{{"lv", 1}};
    auto dlg = reader({{"id", 1}, {"title", "a"}, {"time", "b"}, {"content", "c"}});
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(textNamed(dlg->panel().root, "text_title"), StringRes::text("text_prompt_1"));
    tap(dlg->panel().find("btn_close"));
    EXPECT_EQ(dlg->getParent(), nullptr) << "no slide";
}

}  // namespace
