#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/LayoutLoader.h"
#include "engine/Node.h"
#include "engine/Types.h"

// The report card. Only the arena's report exists yet: who challenged whom,
// the outcome, the change of rank and the time, with its delete, share and
// replay buttons.
class ReportView : public engine::Node {
public:
    using Json = engine::Json;

    static constexpr const char* kLayout = "csd/report/layer_arena_report.csb";
    static constexpr int kArenaReport = 2;
    static constexpr int kChallengedReport = 98;  // the player challenged
    static constexpr int kDefendedReport = 99;    // the player was challenged
    static constexpr int kZOrder = 100;

    // Kind 2: asks for the arena report of the record (with the wait layer)
    // and shows it on the parent; other kinds are not built yet.
    static void open(const engine::NodePtr& parent, int kind, const Json& record,
                     std::optional<int64_t> senderId = std::nullopt, bool chat = false);
    // Shows a report already received on the parent.
    static std::shared_ptr<ReportView> openByInfo(const engine::NodePtr& parent, const Json& info, bool chat = false);

    std::string typeName() const override { return "ReportView"; }
    void close();
    void tapDelete();
    void tapShare();
    void tapReplay();

private:
    ReportView() = default;
    void build(const engine::NodePtr& parent, const Json& info);

    engine::LayoutResult ui_;
    std::weak_ptr<engine::Node> parent_;
    Json info_;
    Json record_;  // the record the report was asked for; its delete names it
};
