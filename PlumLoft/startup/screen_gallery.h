#pragma once

#include <QString>
#include <cstdio>

// `plumloft --gallery`: the view framework's gallery and the application's screens in their main states, in a
// real window that opens dark, as the application is, with a switch to light. The screens run over a blocking
// engine of their own with a scripted workspace, and the whole gallery keeps its settings in a scratch home, so
// pressing its buttons touches nothing of the user's.
namespace plumloft {

// Points the settings, data and log folders at a fresh temporary folder; call before anything reads them.
// Answers the folder (removed when the process ends).
QString useScratchHomeForGallery();

// Opens the gallery on the screen titled `initialScreen` (the view framework's page when it is empty) and runs until
// its window is closed; needs a QApplication and the main run loop. A title no screen has opens nothing: the
// titles there are go to standard error and the answer is 2.
int runScreenGallery(const QString& initialScreen = {});

// Prints the title of every screen the gallery offers to `out`, the view framework's page first, one a line; each
// opens with `--gallery-page <title>`.
int printScreenGalleryTitles(FILE* out);

}  // namespace plumloft
