// The register pane against the simulated board: the engine started and
// waiting at its prompt (so every guarded call runs as the window side makes
// it), the board's echo and counter devices at the sample file's ports, a
// definition file written into the program folder, and a window side that
// answers the pane's popups and dialogs from a script.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/host/host_env.h"
#include "engine/host/host_text.h"
#include "ioview/io_access.h"
#include "ioview/io_reader.h"
#include "ioview/io_store.h"
#include "ioview/pane/io_pane.h"
#include "support/port_values.h"
#include "tests/target/memory_test_session.h"

namespace orv::testing_support {

// The window side as a script: popups take the queued choice numbers (none
// queued: no choice), dialogs type the queued texts one after another until
// one is accepted (none accepted: cancelled).
class ScriptedPaneHost : public IOPaneHost {
public:
    struct Popup {
        IOCell at;
        std::vector<uint16_t> items;
    };
    struct FlagPopup {
        IOCell at;
        std::vector<std::string> texts;   // UTF-8
        int checked = -1;
    };

    int PopupChoice(IOCell at, const std::vector<uint16_t>& items) override {
        popups.push_back({at, items});
        return Take(choices, 0);
    }
    int ChooseFlagValue(IOCell at, const std::vector<std::string>& texts, int checked) override {
        FlagPopup p{at, {}, checked};
        for (const auto& t : texts) p.texts.push_back(Cp932ToUtf8(t));
        flagPopups.push_back(p);
        return Take(flagChoices, -1);
    }
    int InputDialog(const IOInputRequest& request, const std::function<bool(const std::string&)>& confirm) override {
        dialogs.push_back(request);
        std::vector<std::string> typed;
        if (!typing.empty()) {
            typed = typing.front();
            typing.pop_front();
        }
        for (const auto& t : typed) {
            if (confirm(t)) return 1;
        }
        return 2;
    }
    void Beep() override { ++beeps; }
    void ShowHelp(const IOHelpRequest& request) override { helps.push_back(request); }
    void SelectTreeNode(uint16_t node) override {
        selected.push_back(node);
        // The window reveals the node, moves its cursor there and repaints
        // the cursor row, which selects it for the pane.
        IOPaneSelectNode(node);
    }
    void RefreshWindow() override { ++refreshes; }
    void CopyText(const std::string& text) override { copied.push_back(text); }
    void MessageBox(std::string_view text, std::string_view caption) override {
        boxes.push_back(std::string(text) + "|" + std::string(caption));
    }
    void ReloadDefinitions() override { ++reloads; }

    std::deque<int> choices;
    std::deque<int> flagChoices;
    std::deque<std::vector<std::string>> typing;

    std::vector<Popup> popups;
    std::vector<FlagPopup> flagPopups;
    std::vector<IOInputRequest> dialogs;
    std::vector<IOHelpRequest> helps;
    std::vector<uint16_t> selected;
    std::vector<std::string> copied;
    std::vector<std::string> boxes;
    int beeps = 0;
    int refreshes = 0;
    int reloads = 0;

private:
    template <class T>
    static T Take(std::deque<T>& q, T none) {
        if (q.empty()) return none;
        T v = q.front();
        q.pop_front();
        return v;
    }
};

class IoPaneTest : public orv::testing::TargetSession {
protected:
    void SetUp() override {
        TargetSession::SetUp();
        sim_->addPortDevice(0x0F00, zelsim::PortDevice::Echo);
        sim_->addPortDevice(0x0F10, zelsim::PortDevice::Counter);
        SetProgramDirectory(dir_);
        ASSERT_TRUE(IOPaneCreate());
        IOPaneResize(80, 25);
    }
    void TearDown() override {
        IOPaneDestroy();
        TargetSession::TearDown();
    }

    // Writes the definition file (UTF-8 here, cp932 there) and loads it.
    uint16_t Load(const std::string& utf8) {
        std::ofstream(std::filesystem::path(dir_) / "ZVQV831.IO", std::ios::binary) << Utf8ToCp932(utf8);
        return GuardedIODefLoad();
    }
    // The definition file that ships next to the programs.
    uint16_t LoadShipped() {
        SetProgramDirectory(ORV_BUILD_DIR "/bin");
        return GuardedIODefLoad();
    }

    static uint16_t NodeNamed(const std::string& name) {
        for (uint16_t i = 1; i <= IONodeCount(); ++i) {
            if (Cp932ToUtf8(IOStringText(IONodeRecord(i)->Name)) == name) return i;
        }
        ADD_FAILURE() << "no node " << name;
        return 0;
    }
    // Selects a node as the tree's cursor row does.
    void Select(const std::string& name) { IOPaneSelectNode(NodeNamed(name)); }

    // A grid row in UTF-8, trailing blanks removed.
    static std::string Row(int row) { return Cp932ToUtf8(IOPaneRowText(row)); }
    // The attributes of a grid row from column first, count cells, as digits.
    static std::string Attrs(int row, int first, int count) {
        std::string s;
        for (int c = first; c < first + count; ++c) s.push_back(static_cast<char>('0' + IOPaneAttrAt(c, row)));
        return s;
    }
    // The cell where a text first stands on a row (UTF-8 text), -1 when absent.
    static int ColumnOf(int row, const std::string& utf8) {
        const size_t at = IOPaneRowText(row).find(Utf8ToCp932(utf8));
        return at == std::string::npos ? -1 : static_cast<int>(at);
    }

    void Click(int column, int row) { IOPaneLButtonDown(host, {column, row}); }
    void Press(int column, int row) {
        IOPaneLButtonDown(host, {column, row});
        IOPaneLButtonUp(host, {column, row});
    }
    bool Key(IOKey key, uint16_t modifiers = 0) { return IOPaneKeyDown(host, key, modifiers); }

    unsigned PortReads() { return sim_->callCount(zelsim::ZelFn::InIo); }
    unsigned PortWrites() { return sim_->callCount(zelsim::ZelFn::OutIo); }
    // A port's bytes as a little-endian number.
    uint32_t Port(uint32_t address, unsigned size) { return orv::testing::PortValue(*sim_, address, size); }
    void SetPort(uint32_t address, uint32_t value, unsigned size) {
        orv::testing::SetPortValue(*sim_, address, value, size);
    }

    ScriptedPaneHost host;
};

}  // namespace orv::testing_support
