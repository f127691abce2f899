#pragma once

// Runs the real application on the headless display for scenario tests,
// with throwaway settings, data and application directories.

#include "app/app_thread.h"
#include "app/huemar_application.h"
#include "app/huemar_window.h"
#include "colour/rgb_color.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class BView;

class AppRun {
public:
    // Starts the application on its own thread and waits for the first
    // frame. Console output from start to close() is captured.
    AppRun();
    ~AppRun();

    // Closes the window as the user would and waits for the process-level
    // loop to end; returns what the run printed.
    std::string close();

    HuemarApplication* app() const { return thread_->app(); }
    HuemarWindow* window() const;
    // Runs f with the window locked (views may only be read that way).
    void with_window(const std::function<void(HuemarWindow&)>& f) const;
    BView* view(int index_in_backview) const; // 0 askView ... 6 dBut

private:
    std::unique_ptr<AppThread> thread_;
    bool closed_ = false;
};

// Throwaway HOME and XDG directories for one test; removed afterwards.
class ScratchHome {
public:
    ScratchHome();
    ~ScratchHome();
    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path settings_file() const;
    std::filesystem::path app_dir() const { return root_ / "app"; }

private:
    std::filesystem::path root_;
};

std::string read_file(const std::filesystem::path& path);
// The 12 bytes of a settings file holding x, y and c (little-endian floats).
std::string settings_bytes(float x, float y, rgb_color c);
void write_file(const std::filesystem::path& path, const std::string& bytes);
