#pragma once

#include <QString>
#include <map>

// The page scripts of the social browser as program text. Private to SocialScriptBuilder, which selects,
// configures and fills them; kept apart so the builder's logic reads without pages of JavaScript around it.
namespace plumloft::social_script_texts {

// Templates: each carries its placeholder exactly where a JavaScript expression (or, for the handler name, a
// string literal's content) belongs.
const QString& configTemplate();        // "__PL_CONFIG__": the page configuration
const QString& overlayGuardTemplate();  // "__PL_CONFIG__": the overlay guards
const QString& pathGuardTemplate();     // "__PL_GUARD__": one path guard
const QString& pipObserverTemplate();   // "__PL_HANDLER__": the message handler's name

// Redirect scripts, keyed by their behaviour name; `domainLiteral` is the JSON string of the registered
// domain they act on (empty for the feed pruner, which acts wherever it is installed).
QString redirectScript(const QString& name, const QString& domainLiteral);

// The feature scripts, keyed by behaviour name.
const std::map<QString, QString>& featureScripts();

const QString& externalGrayscale();
// The viewport pin with its width written in.
QString viewportPin(int width);
const QString& enterPictureInPicture();
const QString& resumeVideos();
const QString& mediaState();
const QString& domProbe();
const QString& apiWatch();

}  // namespace plumloft::social_script_texts
