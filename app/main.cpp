#include "app/huemar_application.h"

int main() {
    auto* application = new HuemarApplication();
    application->Run();
    delete application;
    return 0;
}
