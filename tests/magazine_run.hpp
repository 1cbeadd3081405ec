// The whole magazine run afresh on a key script, in a temporary folder with
// the labelled prism.dat, for tests that walk it from the start.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/hot_areas.hpp"
#include "data_file_fixture.hpp"
#include "shell/main_menu.hpp"

namespace prism::testing {

class MagazineRun : public FreshFolderTest {
protected:
    void SetUp() override {
        FreshFolderTest::SetUp();
        const auto bytes = labelled_data_file();
        std::ofstream("prism.dat", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    // Runs the magazine from its start on `script`; true when it ended
    // instead of waiting for more keys.
    bool play(const Script& script) {
        run = std::make_unique<HeadlessPlatform>();
        attach_platform(*run);
        for (const auto& k : script) run->push_key(k);
        try {
            run_magazine();
        } catch (const ScriptExhausted&) {
            return false;
        } catch (const ProgramEnd&) {
            return true;
        }
        return true;
    }
    // The cell in the middle of the first place the screen shows `text`.
    static std::optional<Cell> find(std::string_view text) {
        for (int row = 1; row <= 25; ++row) {
            const auto at = row_text(row).find(text);
            if (at != std::string::npos) return Cell{row, static_cast<int>(at + 1 + text.size() / 2)};
        }
        return std::nullopt;
    }
    // The last place the run reached ("" for none).
    std::string place() const { return run->places.empty() ? std::string{} : run->places.back(); }

    std::unique_ptr<HeadlessPlatform> run;
};

}  // namespace prism::testing
