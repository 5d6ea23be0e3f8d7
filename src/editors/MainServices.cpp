/*
 * Keeps the registered main window in one file-local pointer, null until set.
 */
#include "MainServices.h"

namespace {
IMainServices *GMainServices = nullptr;
}

IMainServices *MainServices()
{
    return GMainServices;
}

void SetMainServices(IMainServices *AServices)
{
    GMainServices = AServices;
}
