#pragma once

#include <QLocale>

namespace plumloft::testing {

// Makes a locale the default for the life of the object.
class CurrentLocale {
public:
    explicit CurrentLocale(const QLocale& locale) : saved_(QLocale()) { QLocale::setDefault(locale); }
    ~CurrentLocale() { QLocale::setDefault(saved_); }
    CurrentLocale(const CurrentLocale&) = delete;
    CurrentLocale& operator=(const CurrentLocale&) = delete;

private:
    QLocale saved_;
};

}  // namespace plumloft::testing
