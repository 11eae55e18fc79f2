/*
 * Supplies the company window's fixed look, an unframed picture with the film, to the shared
 * RunPresentationWindow.
 */
#include "features/info/company_window.h"

#include "features/info/presentation_window.h"

namespace {

const PresentationLook kCompanyLook{"TorviClass", &content::kCompany, POINT{0, 0}, 800, 600, nullptr, 0, false, true};

}  // namespace

void ShowCompanyWindow(HWND parent) { RunPresentationWindow(kCompanyLook, parent); }
