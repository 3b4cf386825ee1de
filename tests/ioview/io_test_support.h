// A session whose program folder is a fresh temporary folder, for writing a
// definition file there and loading it as the I/O window would; and readers
// of the tree and the selected register's records.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/host/host_env.h"
#include "engine/host/host_text.h"
#include "engine/session.h"
#include "engine/session_state.h"
#include "ioview/io_reader.h"
#include "ioview/io_store.h"

namespace orv::testing_support {

class IoDefinitionTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               ("orv-io-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        SetProgramDirectory(dir_.string());
        S().config.CpuCode = 16;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Writes the definition file (UTF-8 text turned into cp932, bytes kept
    // as they are where they do not convert).
    void WriteDefinitions(const std::string& utf8, const std::string& name = "ZVQV831.IO") {
        std::ofstream out(dir_ / name, std::ios::binary);
        out << Utf8ToCp932(utf8);
    }
    uint16_t Load(const std::string& utf8) {
        WriteDefinitions(utf8);
        return IODefLoad();
    }

    // The error as the pane shows it, in UTF-8.
    std::string Error() { return Cp932ToUtf8(IODefErrorMessage()); }
    uint16_t ErrorCode() {
        uint16_t value = 0;
        uint32_t line = 0;
        return IODefErrorState(value, line);
    }
    uint32_t ErrorLine() {
        uint16_t value = 0;
        uint32_t line = 0;
        IODefErrorState(value, line);
        return line;
    }

    static std::string Text(IOStringRef ref) { return Cp932ToUtf8(IOStringText(ref)); }

    // Each visible row as its depth in blanks, a marker and the name:
    // "+G" a collapsed group, "-G" an expanded one, "  R" a register.
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (uint32_t r = 1; r <= IOVisibleRowCount(); ++r) {
            uint16_t index = 0;
            const IONode* n = IORowNode(r, index);
            std::string marker = (n->Flags & kIONodeGroup) ? (n->Collapsed ? "+" : "-") : " ";
            rows.push_back(std::string(2 * n->Depth, ' ') + marker + Text(n->Name));
        }
        return rows;
    }

    // Expands every group, outermost first.
    void ExpandAll() {
        for (uint32_t r = 1; r <= IOVisibleRowCount(); ++r) {
            uint16_t index = 0;
            const IONode* n = IORowNode(r, index);
            if ((n->Flags & kIONodeGroup) && n->Collapsed) IOExpandRow(r);
        }
    }

    // The node index of the entry of that name, 0 when none.
    static uint16_t NodeNamed(const std::string& name) {
        for (uint16_t i = 1; i <= IONodeCount(); ++i) {
            if (Text(IONodeRecord(i)->Name) == name) return i;
        }
        return 0;
    }

    // The field pass for the entry of that name; its fields.
    std::vector<IOField> Select(const std::string& name) {
        std::vector<IOField> fields;
        const uint16_t index = NodeNamed(name);
        EXPECT_NE(index, 0) << name;
        EXPECT_EQ(IODefSelectRegister(index, true), 0) << name << ": " << Error();
        for (uint16_t f = 0; f < IOLoadedNode().FieldCount; ++f) fields.push_back(*IOFieldRecord(f));
        return fields;
    }

    // The help lines at an offset.
    static std::vector<std::string> Help(uint32_t offset) {
        std::vector<std::string> lines;
        IOHelpSeek(offset);
        std::string line;
        for (int more = 0; more == 0 && lines.size() < 100;) {
            more = IOHelpNextLine(line, 199);
            lines.push_back(Cp932ToUtf8(line));
        }
        return lines;
    }

    SessionScope session_;
    std::filesystem::path dir_;
};

}  // namespace orv::testing_support
