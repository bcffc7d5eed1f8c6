#include "PlumLoft/startup/gallery_arguments.h"

namespace plumloft {

namespace {
const QString kGallery = QStringLiteral("--gallery");
const QString kPage = QStringLiteral("--gallery-page");
}  // namespace

GalleryArguments galleryArgumentsFrom(const QStringList& arguments) {
    GalleryArguments request;
    const QString pagePrefix = kPage + QLatin1Char('=');
    // The first argument is the program.
    for (qsizetype index = 1; index < arguments.size(); ++index) {
        const QString& argument = arguments.at(index);
        if (argument == kGallery) {
            request.requested = true;
        } else if (argument == kPage || argument.startsWith(pagePrefix)) {
            request.requested = true;
            const bool joined = argument != kPage;
            // An option right after it is not a title: the title was left out.
            const bool follows =
                !joined && index + 1 < arguments.size() && !arguments.at(index + 1).startsWith(QLatin1String("--"));
            request.page = joined ? argument.mid(pagePrefix.size()) : follows ? arguments.at(++index) : QString();
            request.error = request.page.trimmed().isEmpty()
                                ? QStringLiteral("%1 needs the title of a page, for example: %1 \"Lock: prompts\"").arg(kPage)
                                : QString();
        }
    }
    return request;
}

}  // namespace plumloft
