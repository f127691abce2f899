// SPDX-License-Identifier: MIT
#include "app/command_line.h"
#include "app/display_choice.h"
#include "app/huemar_application.h"
#include "app/pick_command.h"
#include "platform/support/bus_module_paths.h"
#include "platform/support/program_name.h"
#include "resources/identity.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

int main(int argc, char** argv) {
    // First: every console line below, a hand-over's or a missing display's
    // too, starts with it.
    set_program_name(app_program_name);
    // Options are answered here, before the application object reaches for
    // the display or a running instance.
    const CommandLine line = parse_command_line({argv + (argc > 0 ? 1 : 0), argv + argc});
    if (const std::optional<int> status =
            answer_command_line(line.action, usage_text(), version_text(), line.error))
        return *status;
    // Console lines must appear as they happen, also through a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    std::vector<std::string> modules;
    if (!error)
        modules.push_back((self.parent_path() / SWATCHWELL_BUS_MODULE_FILE).string());
    modules.emplace_back(SWATCHWELL_BUS_MODULE_INSTALLED);
    set_bus_module_paths(std::move(modules));
    use_chosen_display();
    // A pick from the command line runs nothing of the window's start-up.
    if (line.action == CommandAction::pick)
        return run_pick_command(line.format, line.copy);
    auto* application = new HuemarApplication();
    application->Run();
    delete application;
    return 0;
}
