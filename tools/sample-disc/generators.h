// One writer per part of the content tree.
#pragma once
#include "disc_writer.h"
#include "font_renderer.h"

namespace disc {

struct Context {
    DiscWriter &out;
    FontRenderer &fonts;
    // The test disc: probe blocks, button state stripes and preview badges
    // (see probe_points.h). The disc users see carries none of them.
    bool probes = false;
};

void WriteMainWindow(Context &ctx);      // main screen, its buttons and previews, bottom bar
void WriteSmallWindows(Context &ctx);    // options, fun menu, exit, about and company pictures
void WriteSectionScreens(Context &ctx);  // six section screens and their topic buttons
void WriteSlideShows(Context &ctx);      // scenarios, text pages, slides, speech, control buttons
void WriteCatalogue(Context &ctx);       // the five tables and the catalogue's pictures
void WriteGlossary(Context &ctx);        // glossary.txt and the glossary's pictures
void WritePuzzle(Context &ctx);          // pictures, icon, music and sounds of the puzzle
void WriteConstructor(Context &ctx);     // background, strips, 50 layers and buttons
void WriteMovies(Context &ctx);          // intros, back movies, company movie
void WriteMusic(Context &ctx);           // the main music and the slide-show tunes

}  // namespace disc
