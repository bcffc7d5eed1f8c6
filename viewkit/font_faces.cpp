#include "viewkit/font_faces.h"

#include <QHash>
#include <atomic>
#include <mutex>

namespace plumloft::viewkit {

namespace {
std::mutex& facesMutex() {
    static std::mutex m;
    return m;
}

std::atomic<uint64_t> facesGeneration{0};

QHash<QString, FontFace>& faces() {
    static QHash<QString, FontFace> table;
    return table;
}

// The weight words of face names, longest first so "ExtraBold" is not read as "Bold".
struct WeightWord {
    const char* word;
    Font::Weight weight;
};
constexpr WeightWord kWeightWords[] = {
    {"ExtraLight", Font::Weight::UltraLight},
    {"UltraLight", Font::Weight::UltraLight},
    {"ExtraBold", Font::Weight::Heavy},
    {"SemiBold", Font::Weight::Semibold},
    {"DemiBold", Font::Weight::Semibold},
    {"Regular", Font::Weight::Regular},
    {"Medium", Font::Weight::Medium},
    {"Light", Font::Weight::Light},
    {"Heavy", Font::Weight::Heavy},
    {"Black", Font::Weight::Black},
    {"Thin", Font::Weight::Thin},
    {"Bold", Font::Weight::Bold},
};
}  // namespace

std::optional<Font::Weight> weightNamed(const QString& word) {
    for (const auto& w : kWeightWords) {
        if (word.compare(QLatin1String(w.word), Qt::CaseInsensitive) == 0) {
            return w.weight;
        }
    }
    return std::nullopt;
}

void FontFaces::registerFace(const QString& faceName, FontFace face) {
    std::lock_guard lock(facesMutex());
    faces().insert(faceName, std::move(face));
    ++facesGeneration;
}

uint64_t FontFaces::generation() {
    return facesGeneration.load();
}

std::optional<FontFace> FontFaces::registered(const QString& faceName) {
    std::lock_guard lock(facesMutex());
    auto it = faces().constFind(faceName);
    if (it == faces().constEnd()) {
        return std::nullopt;
    }
    return *it;
}

FontFace FontFaces::resolve(const QString& faceName) {
    if (auto face = registered(faceName)) {
        return *face;
    }
    const qsizetype dash = faceName.lastIndexOf(QLatin1Char('-'));
    if (dash <= 0) {
        return {faceName, Font::Weight::Regular, false};
    }
    FontFace face{faceName.left(dash), Font::Weight::Regular, false};
    QString style = faceName.mid(dash + 1);
    if (style.endsWith(QLatin1String("Italic"))) {
        face.italic = true;
        style.chop(6);
    }
    if (!style.isEmpty()) {
        face.weight = weightNamed(style).value_or(Font::Weight::Regular);
    }
    return face;
}

void FontFaces::clearForTesting() {
    std::lock_guard lock(facesMutex());
    faces().clear();
    ++facesGeneration;
}

}  // namespace plumloft::viewkit
