#pragma once
// The program's application module. It adds nothing of its own.

#include "ui/framework/app_module.h"

namespace cdv {

class CAppModuleEx : public fw::CAppModule {};

}  // namespace cdv

extern cdv::CAppModuleEx g_module;
