#include "features/info/company_window.h"

#include "features/info/presentation_window.h"

namespace {

const PresentationLook kCompanyLook{"TorviClass",
                                    "Main_Window\\Torvi\\",
                                    "Torvi.jpg",
                                    POINT{0, 0},
                                    800,
                                    600,
                                    nullptr,
                                    0,
                                    "%sTorvi-%ld.jpg",
                                    6,
                                    RECT{194, 148, 445, 264},
                                    false,
                                    true};

}  // namespace

void ShowCompanyWindow(HWND parent) { RunPresentationWindow(kCompanyLook, parent); }
