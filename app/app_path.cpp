// SPDX-License-Identifier: MIT
#include "app/app_path.h"

#include "platform/app/application.h"
#include "platform/storage/entry.h"
#include "platform/storage/path.h"

#include <cstdio>

std::string path2app;

void GetPath2APP() {
    app_info info;
    // Any failed step leaves path2app as it was, empty on the first call.
    if (be_app == nullptr || be_app->GetAppInfo(&info) != B_OK)
        return;
    // False leaves a symbolic link unresolved, so the link's own directory is the one found.
    BEntry entry(&info.ref, false);
    BPath path;
    if (entry.GetPath(&path) != B_OK)
        return;
    BPath parent;
    if (path.GetParent(&parent) != B_OK)
        return;
    path2app = std::string{parent.Path()} + "/";
    std::printf("%s/\n", parent.Path());
}
