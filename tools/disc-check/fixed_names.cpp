// Every file the program opens by a name of its own (not one a scenario gives),
// as the guide's content manifest lists them.
#include "base/content_manifest.h"
#include "disc_check.h"

namespace check {

namespace {

FileKind KindOf(content::Kind kind) {
    switch (kind) {
        case content::Kind::Picture:
            return FileKind::Picture;
        case content::Kind::Icon:
            return FileKind::Icon;
        case content::Kind::Movie:
            return FileKind::Movie;
        case content::Kind::Midi:
            return FileKind::Midi;
        case content::Kind::Wave:
            return FileKind::Wave;
        case content::Kind::Text:
            return FileKind::Text;
        case content::Kind::Scenario:
            return FileKind::Scenario;
    }
    return FileKind::Any;
}

}  // namespace

void CheckFixedNames(FileChecker &files) {
    for (const content::File &file : content::FixedFiles()) files.Check(file.name, KindOf(file.kind));
}

}  // namespace check
