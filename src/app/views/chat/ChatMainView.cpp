/*
 * Runs the chat window as one reused node on the main city: it is built hidden, slides out of view
 * on closing, and collects lines whether or not it is showing. A received line enters at
 * pushWords, which files it under its channel and copies non-world lines to the world list;
 * pushWordsToList trims, stores and clones a row, fillRow dresses it, and a tap on it ends in
 * tapRow. Typed text goes the other way, through sendInput to ChatServer::sendchat. Tab numbers
 * run from 1 to 3 while the arrays start at 0, hence the index - 1 throughout.
 */
#include "app/views/chat/ChatMainView.h"

#include <algorithm>

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/ResIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/gMilitary_rank.h"
#include "app/net/Connect.h"
#include "app/net/ChatServer.h"
#include "app/unit/PlayerData.h"
#include "app/util/JsonRecord.h"
#include "app/views/Field/ManyDialogInfo.h"
#include "app/views/chat/ChatAddress.h"
#include "app/views/kit/CityView.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/mail/SelectFriendView.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/NotOpenYet.h"
#include "app/views/report/ReportInterface.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/ListView.h"
#include "engine/Log.h"
#include "engine/RichText.h"
#include "engine/TextField.h"
#include "engine/Widget.h"

// An owning pointer held as the base node type; current() casts it back and also checks that the
// window still has a parent.
std::shared_ptr<engine::Node> gChatMainView;

namespace {

using engine::Json;

// Ordered by tab number minus one, like labels_, lists_ and lines_; reordering one means
// reordering all of them.
constexpr const char* kPanels[3] = {"panel_chat_world", "panel_chat_army_group", "panel_chat_private"};
// Normal and pressed textures of the next-channel button by tab.
constexpr const char* kTypeBtnIcon[3][2] = {
    {"pic/chat/btn/btn_world.png", "pic/chat/btn/btn_worldPress.png"},
    {"pic/chat/btn/btn_alliance.png", "pic/chat/btn/btn_alliancePress.png"},
    {"pic/chat/btn/btn_friend.png", "pic/chat/btn/btn_friendPress.png"}};

bool validTab(int index) { return index >= ChatLine::kWorld && index <= ChatLine::kPrivate; }

// Falls back to a default BasicData when the player's data has not arrived, so callers need no
// null check.
BasicData own() {
    if (PlayerData::hasInstance() && PlayerData::getInstanse()->hasBasicData()) {
        return PlayerData::getInstanse()->basic();
    }
    return {};
}

// Whether a side of a private line is the player: by id where the line has one, else by name.
bool isMe(int64_t id, const std::string& name, const BasicData& me) {
    // Ids decide only when both are known. If either is 0 the names are compared, and an empty
    // name never matches, so a line without a sender name is not taken for the player's own.
    if (id != 0 && me.playerId != 0) return id == me.playerId;
    return !name.empty() && name == me.name;
}

void setContent(const engine::NodePtr& node, const std::string& text, const engine::Color3B& color) {
    auto rich = std::dynamic_pointer_cast<engine::RichText>(node);
    // A layout may use a plain text node here; it then gets the same text and colour but fillRow
    // will not grow the row for it.
    if (!rich) {
        CardUtil::setText(node, text);
        CardUtil::setTextColor(node, color);
        return;
    }
    rich->removeAllElements();
    // One plain run: nothing of a player's text is read as markup.
    rich->pushBackElement(engine::RichElementText::create(0, color, 255, text, "", ChatMainView::kContentSize));
    // Laid out at once because fillRow reads the text size straight after this call.
    rich->formatText();
}

}  // namespace

std::shared_ptr<ChatMainView> ChatMainView::current() {
    auto view = std::dynamic_pointer_cast<ChatMainView>(gChatMainView);
    // A window that has lost its parent counts as gone, which lets getInstanse() build a fresh
    // one.
    return view && view->getParent() ? view : nullptr;
}

std::shared_ptr<ChatMainView> ChatMainView::getInstanse() {
    if (auto view = current()) return view;
    auto city = gWorldScene.lock();
    if (!city) return nullptr;
    const Data data{StringRes::text("chat"),
                    std::vector<std::string>{StringRes::text("btnword_world"), StringRes::text("Building_Name_4"),
                                             StringRes::text("private_chat")}};
    auto view = PanelTabLayer::create<ChatMainView>(city, data, true);
    view->setName("ChatMainView");
    // Stored before build() so the window is already the current one while its parts are being set
    // up; onEnter() stores it again whenever it comes back on a scene.
    gChatMainView = view;
    view->setVisible(false);
    city->addChild(view, kZOrder);
    view->build();
    return view;
}

std::string ChatMainView::getIconFromChanelAndJog(int channel, int job) {
    switch (channel) {
        case ChatLine::kWorld:
            return kTypeBtnIcon[0][0];
        case ChatLine::kArmyGroup:
            // Post 1 is the leader and 2 the deputy; every other value, 0 included, gets the
            // soldier icon.
            return ResIconCfg::path(job == 1 ? "icon_leader" : job == 2 ? "icon_deputy" : "icon_soldier");
        case ChatLine::kPrivate:
            return kTypeBtnIcon[2][0];
        default:
            return {};
    }
}

engine::Color3B ChatMainView::getColorFromChannel(int channel, int type) {
    // The type outranks the channel: a report shared on the private channel is orange, while plain
    // text there is purple.
    if (type != ChatLine::kTypeText) return CommonColor::Orange;
    switch (channel) {
        case ChatLine::kArmyGroup:
            return CommonColor::Blue;
        case ChatLine::kPrivate:
            return CommonColor::Purple;
        default:
            return CommonColor::White;
    }
}

void ChatMainView::build() {
    ui_ = engine::LayoutLoader::load(kLayout);
    // Without a layout the member pointers stay null, which is why the other methods test them
    // before use. Lines are still recorded in lines_.
    if (!ui_) {
        engine::logf("ChatMainView: no layout {}; the window stays empty", kLayout);
        return;
    }
    addChild(ui_.root);
    for (int i = 0; i < 3; ++i) {
        labels_[i] = ui_.find(kPanels[i]);
        if (labels_[i]) lists_[i] = std::dynamic_pointer_cast<engine::ListView>(labels_[i]->seekNodeByName("listview_chat"));
    }
    rowTemplate_ = ui_.find("panel_army_group_members");
    // The sample row leaves the visible layout and lives on through rowTemplate_ alone; each chat
    // row is a clone of it.
    if (rowTemplate_) rowTemplate_->removeFromParent(false);
    nextLab_ = ui_.find<engine::Button>("btn_world");
    input_ = ui_.find<engine::TextField>("textfield_chat");
    to_ = ui_.find<engine::TextField>("textfile_to");
    CardUtil::setText(ui_.find("text_to_title"), StringRes::text("chat_to_title"));

    // Handlers sit on nodes that this window owns, so a strong pointer in them would form a cycle
    // and keep the window alive for good.
    std::weak_ptr<ChatMainView> weak = std::static_pointer_cast<ChatMainView>(shared_from_this());
    DialogUtil::addClickEvent(ui_.find("btn_blocked"), [weak] {
        if (auto v = weak.lock()) ChatAddress::open(v);
    });
    DialogUtil::addClickEvent(ui_.find("btn_to"), [weak] {
        auto v = weak.lock();
        if (!v) return;
        SelectFriendView::open(v, [weak](const std::string& name) {
            // Locked anew because the friend picker may answer long after the click, when the
            // window or its recipient field could be gone.
            if (auto again = weak.lock(); again && again->recipient()) again->recipient()->setString(name);
        });
    });
    for (int i = 1; i <= 3; ++i) {
        registerTabEvent(i, [weak, i] {
            if (auto v = weak.lock()) v->onTab(i);
        });
    }
    registerCloseEvent([weak](const engine::NodePtr&) {
        if (auto v = weak.lock()) v->close();
    });
    DialogUtil::addClickEvent(ui_.find("btn_chat"), [weak] {
        if (auto v = weak.lock()) v->sendInput();
    });
    DialogUtil::addClickEvent(nextLab_, [weak] {
        if (auto v = weak.lock()) v->nextLab();
    });
    // Comes last so that the panels, button and tab handlers are in place when the first tab is
    // selected.
    setTabSelect(1);
}

void ChatMainView::onTab(int index) {
    // A player without an army group gets a notice and is sent to the world tab; the early return
    // keeps the height and label of the army-group tab from being applied.
    if (index == ChatLine::kArmyGroup && own().guildId == 0) {
        if (auto notice = ManyDialogInfo::chatNoticeJunTuan()) addChild(notice, 10);
        setTabSelect(ChatLine::kWorld);
        return;
    }
    // The private tab's content is 66 units lower than that of the other two (822 against 888).
    setContentHeight(index == ChatLine::kPrivate ? kPrivateContentHeight : kTabContentHeight);
    selectLabel(index);
}

void ChatMainView::selectLabel(int index) {
    // Guards the index - 1 lookups below; a bad number leaves the current tab as it was.
    if (!validTab(index)) return;
    for (int i = 0; i < 3; ++i) {
        if (labels_[i]) labels_[i]->setVisible(i + 1 == index);
    }
    if (nextLab_) {
        nextLab_->loadTextureNormal(kTypeBtnIcon[index - 1][0]);
        nextLab_->loadTexturePressed(kTypeBtnIcon[index - 1][1]);
    }
    curLab_ = index;
}

// Steps round the tabs: 1 gives 2, 2 gives 3, and 3 % 3 + 1 gives 1 again.
void ChatMainView::nextLab() { setTabSelect(curLab_ % 3 + 1); }

void ChatMainView::open() {
    if (isOpen_) return;
    isOpen_ = true;
    setVisible(true);
    // Undoes whatever offset the closing slide left, since later openings show the window without
    // a slide.
    setPositionY(0);
    if (!firstOpen_) {
        firstOpen_ = true;
        std::weak_ptr<ChatMainView> weak = std::static_pointer_cast<ChatMainView>(shared_from_this());
        // On the first opening the jump to the newest line waits until the slide has finished.
        NodeTranslator::transUp(shared_from_this(), [weak] {
            if (auto v = weak.lock()) v->scrollToBottom(ChatLine::kWorld);
        });
        return;
    }
    scrollToBottom(ChatLine::kWorld);
}

void ChatMainView::close() {
    if (!isOpen_) return;
    isOpen_ = false;
    std::weak_ptr<ChatMainView> weak = std::static_pointer_cast<ChatMainView>(shared_from_this());
    NodeTranslator::transDown(shared_from_this(), [weak] {
        // The window may be opened again while it is still sliding down; checking isOpen_ here
        // stops the old slide's end from hiding the reopened window.
        if (auto v = weak.lock(); v && !v->isOpen_) v->setVisible(false);
    });
}

// Opens first and then picks the tab, so it works from a closed window as well; the name replaces
// whatever recipient was typed before.
void ChatMainView::priveteChat(const std::string& name) {
    open();
    setTabSelect(ChatLine::kPrivate);
    if (to_) to_->setString(name);
}

void ChatMainView::sendInput() {
    const std::string text = input_ ? input_->getString() : std::string();
    // The recipient is read only on the private tab, so a name left in the field is not sent along
    // with world or army-group text.
    const std::string toName = curLab_ == ChatLine::kPrivate && to_ ? to_->getString() : std::string();
    if (text.empty()) {
        PromptView::type1(StringRes::text("notice"), StringRes::text("no_send_nullmsg"), StringRes::text("ok"));
        return;
    }
    if (!ChatServer::sendchat(curLab_, text, toName)) {
        // The text stays for a later try.
        FlyWordPrompt::prompt(StringRes::text("chat_not_connected"));
        return;
    }
    // Cleared only after sendchat reported success.
    if (input_) input_->setString("");
}

void ChatMainView::pushWords(const ChatLine& line) {
    // An unknown channel must stop here, because the channel becomes an array index further down.
    if (!line.knownChannel()) return;
    pushWordsToList(line, line.channel, false);
    // The world list thus shows all channels together, and worldCopy makes fillRow mark where such
    // a line came from.
    if (line.channel != ChatLine::kWorld) pushWordsToList(line, ChatLine::kWorld, true);
}

void ChatMainView::pushWordsToList(const ChatLine& line, int index, bool worldCopy) {
    auto& list = lists_[index - 1];
    auto& lines = lines_[index - 1];
    // Trims before adding: with 30 lines held, the oldest goes and the new one brings the count
    // back to 30. The first row is removed with it so that rows and lines stay in step.
    if (lines.size() >= kMaxRows) {
        lines.pop_front();
        if (list && list->getItemCount() > 0) list->removeItem(0);
    }
    lines.push_back(line);
    // The line is already stored at this point, so lines() is right even when no row can be shown.
    if (!list || !rowTemplate_) return;
    auto row = CardUtil::cloneRow(rowTemplate_);
    if (!row) return;
    row->setVisible(true);
    fillRow(row, line, worldCopy);
    std::weak_ptr<ChatMainView> weak = std::static_pointer_cast<ChatMainView>(shared_from_this());
    // The handler keeps its own copy of the line, as the caller's reference ends with this call
    // and the stored one can be trimmed.
    DialogUtil::addClickEvent(row, [weak, line] {
        if (auto v = weak.lock()) v->tapRow(line);
    });
    list->pushBackCustomItem(row);
    list->refreshView();
    // A closed window is not scrolled for each line; open() jumps to the end of the world list
    // instead.
    if (isOpen_) scrollToBottom(index);
}

void ChatMainView::fillRow(const std::shared_ptr<engine::Widget>& row, const ChatLine& line, bool worldCopy) {
    auto icon = row->seekNodeByName("icon_soldier");
    auto name = row->seekNodeByName("text_member");
    auto rank = row->seekNodeByName("icon_military_rank");
    auto vip = row->seekNodeByName("icon_vip");
    auto time = row->seekNodeByName("text_time");
    auto content = row->seekNodeByName("text_content");
    // Taken before the text is set, as the height the template already allows for; only what
    // exceeds it is added to the row.
    const float before = content ? content->getContentSize().height : 0;
    if (line.system()) {
        CardUtil::changePic(icon, kSystemIcon);
        CardUtil::setText(name, line.fromName);
        CardUtil::setTextColor(name, CommonColor::Yellow);
        if (rank) rank->setVisible(false);
        if (vip) vip->setVisible(false);
        CardUtil::setText(time, line.time);
        CardUtil::setTextColor(time, CommonColor::Yellow);
        setContent(content, ChatServer::systemText(line),
                   line.type == ChatLine::kTypeReplay ? CommonColor::Orange : CommonColor::Yellow);
    } else {
        // A world copy shows its channel's icon, whereas in the army-group list the icon tells the
        // sender's post.
        CardUtil::changePic(icon, worldCopy ? kTypeBtnIcon[line.channel - 1][0]
                                            : getIconFromChanelAndJog(line.channel, line.job));
        std::string shown = line.fromName;
        if (line.channel == ChatLine::kPrivate) {
            const BasicData me = own();
            const std::string meText = StringRes::text("me");
            // Either side that is the player reads as "me", so sent and received private lines
            // share one format.
            shown = StringRes::format("chat_to", isMe(line.fromId, line.fromName, me) ? meText : line.fromName,
                                      isMe(line.toId, line.toName, me) ? meText : line.toName);
        }
        // Asked for with the text type on purpose: name and time keep the channel's colour even
        // when a report turns the content orange.
        const engine::Color3B channelColor = getColorFromChannel(line.channel, ChatLine::kTypeText);
        CardUtil::setText(name, shown);
        CardUtil::setTextColor(name, channelColor);
        // Ranks outside 1 to kMaxRank are never looked up; the null record then hides the rank
        // icon.
        const auto* r = line.warLv >= 1 && line.warLv <= gMilitary_rank::kMaxRank ? gMilitary_rank::get(line.warLv)
                                                                                   : nullptr;
        if (rank) rank->setVisible(r != nullptr);
        if (r) CardUtil::changePic(rank, r->icon);
        if (vip) vip->setVisible(line.vip > 0);
        if (line.vip > 0) CardUtil::changePic(vip, "pic/vip/icon/icon_vip_" + std::to_string(line.vip) + ".png");
        CardUtil::setText(time, line.time);
        CardUtil::setTextColor(time, channelColor);
        setContent(content, line.content, getColorFromChannel(line.channel, line.type));
    }
    if (auto names = std::dynamic_pointer_cast<engine::ListView>(row->seekNodeByName("listview_name"))) {
        names->refreshView();
    }
    auto rich = std::dynamic_pointer_cast<engine::RichText>(content);
    // If the template allows 40 and the text needs 100, added is 60: a row of 120 becomes 180 and
    // each child moves up by 60, keeping its distance from the top edge. Shorter text gives 0 and
    // leaves the row alone.
    const float added = rich ? std::max(0.0f, rich->getTextSize().height - before) : 0.0f;
    if (added <= 0) return;
    const engine::Size size = row->getContentSize();
    row->setContentSize({size.width, size.height + added});
    for (const auto& child : row->getChildren()) child->setPositionY(child->getPositionY() + added);
}

void ChatMainView::tapRow(const ChatLine& line) {
    if (line.system()) {
        if (line.type == ChatLine::kTypeRedPacket) {
            // The reply shows the received amount only when state is 1; any other state passes
            // without a message.
            Connect::sendMsg("ActivityRedpacketAction", "getActivityRedpacket", Json{{"redpacketId", line.redpacketId}},
                             [](const Json& reply) {
                                 if (JsonRecord::getInt(reply, "state") != 1) return;
                                 FlyWordPrompt::prompt(StringRes::format(
                                     "activity_descript_21", JsonRecord::asText(JsonRecord::field(reply, "dgold"))));
                             });
        } else if (line.type == ChatLine::kTypeReplay) {
            // System replays have no player as sender, so no id is passed, unlike the player
            // reports below.
            ReportInterface::chatReport(shared_from_this(), line.recordId, std::nullopt, true);
        }
        return;
    }
    switch (line.type) {
        case ChatLine::kTypeText:
            if (auto card = ManyDialogInfo::chatplayerInfo(line.toJson())) addChild(card, 10);
            break;
        case ChatLine::kTypeReport:
        case ChatLine::kTypeReplay:
            ReportInterface::chatReport(shared_from_this(), line.recordId, line.fromId,
                                        line.type == ChatLine::kTypeReplay);
            break;
        default:
            break;
    }
}

void ChatMainView::scrollToBottom(int index) {
    if (auto& list = lists_[index - 1]) list->jumpToBottom();
}

const std::deque<ChatLine>& ChatMainView::lines(int index) const {
    static const std::deque<ChatLine> none;
    // An invalid tab yields a shared empty list, so the returned reference stays valid in either
    // case.
    return validTab(index) ? lines_[index - 1] : none;
}

std::shared_ptr<engine::ListView> ChatMainView::list(int index) const {
    return validTab(index) ? lists_[index - 1] : nullptr;
}

void ChatMainView::onEnter() {
    PanelTabLayer::onEnter();
    gChatMainView = shared_from_this();
}

void ChatMainView::onExit() {
    PanelTabLayer::onExit();
    // Clears the pointer only if it still names this window; one that leaves late must not wipe
    // out its successor.
    if (gChatMainView.get() == this) gChatMainView.reset();
}
