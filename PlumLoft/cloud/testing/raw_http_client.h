#pragma once

#include <QByteArray>
#include <cstdint>
#include <future>

namespace plumloft::testing {

// Opens a TCP connection to 127.0.0.1:`port`, sends `bytes` (in pieces of `chunk` bytes when given), then
// reads until the server closes: what a browser's request gets back, byte for byte. Runs on a thread of its
// own so that the test can keep its run loop turning.
std::future<QByteArray> sendRaw(uint16_t port, QByteArray bytes, int chunk = 0);

// A form post to "/callback" as the hosted sign-in page makes the browser send it.
QByteArray callbackPost(uint16_t port, const QByteArray& form, const QByteArray& host = {});

}  // namespace plumloft::testing
