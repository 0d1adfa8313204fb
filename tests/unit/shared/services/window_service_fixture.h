#pragma once

// A window service over the fake transport, the fake overlay service and a fake clock, with a gate that can
// hold chosen channel calls open so tests can deliver reports while the service waits.
#include "core/constants/app_constants.h"
#include "core/constants/window_messages.h"
#include "core/utils/frame_codec.h"
#include "fake_multi_window_transport.h"
#include "fake_overlay_service.h"
#include "fake_window_service_clock.h"
#include "gated_transport.h"
#include "multi_window/host_protocol.h"
#include "multi_window/multi_window_client.h"
#include "multi_window/multi_window_error.h"
#include "shared/services/window_service.h"

#include "test_support.h"

#include <QCborMap>

#include <gtest/gtest.h>
#include <qcoro/qcorofuture.h>

#include <memory>
#include <optional>

namespace zq::test {

using Channel = zq::mw::MultiWindowTransport::Channel;

using zq::mw::GatedTransport;

/// One message sent to a window: its name, target and argument.
struct SentMessage {
    QString method;
    int target = -1;
    QCborValue argument;
};

class WindowServiceFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake->setResponder([this](const zq::mw::FakeMultiWindowTransport::Call& call) -> std::optional<QCborValue> {
            if (call.method == zq::mw::HostCall::createWindow && !createFails)
                return QCborValue(nextWindowId++);
            return std::nullopt;
        });
        service = std::make_unique<zq::WindowService>(zq::mw::MultiWindowClient(gate), &overlays, clock);
        service->setupMethodHandler(
            [this](QString kind) { hiddenKinds << kind; }, [this](QString kind) { readyKinds << kind; });
        service->setOnFrameChanged([this](QString kind, zq::OverlayFrame frame) {
            frameChanges.append({ kind, frame });
        });
    }

    static QString title(const char* kind) { return zq::AppConstants::overlayTitle(QString::fromLatin1(kind)); }

    /// Messages sent to windows, in order (control calls are left out).
    QList<SentMessage> messages() const
    {
        QList<SentMessage> result;
        for (const auto& call : fake->calls()) {
            if (call.channel != Channel::Message)
                continue;
            const QCborMap map = call.argument.toMap();
            result.append({ call.method, int(map.value(zq::mw::HostKey::targetWindowId).toInteger(-1)),
                map.value(zq::mw::HostKey::arguments) });
        }
        return result;
    }
    QStringList messageNames() const
    {
        QStringList names;
        for (const auto& m : messages())
            names << m.method;
        return names;
    }
    QStringList controlCalls(const QString& method) const
    {
        QStringList result;
        for (const auto& call : fake->callsOf(method))
            if (call.channel == Channel::Control)
                result << call.argument.toDiagnosticNotation();
        return result;
    }

    void deliver(const QString& method, const QCborValue& argument, int from)
    {
        zq::test::await(fake->deliver(method, argument, from));
    }

    /// Shows `kind` through creation and its ready report; answers show's answer.
    bool showReady(const QString& kind)
    {
        const int id = nextWindowId;
        auto task = service->show(kind);
        deliver(zq::WindowMessage::overlayReady, kind, id);
        return zq::test::await(std::move(task));
    }

    /// Finishes a task that waits on the fake clock: keeps advancing to the next callback until it ends.
    template <typename T> T runClocked(QCoro::Task<T> task)
    {
        std::optional<T> value;
        std::exception_ptr error;
        bool finished = false;
        auto wrapper = [](QCoro::Task<T> t, std::optional<T>* v, std::exception_ptr* e, bool* f) -> QCoro::Task<> {
            try {
                v->emplace(co_await std::move(t));
            } catch (...) {
                *e = std::current_exception();
            }
            *f = true;
        }(std::move(task), &value, &error, &finished);
        drive(finished);
        if (error)
            std::rethrow_exception(error);
        return std::move(*value);
    }
    void runClocked(QCoro::Task<> task)
    {
        std::exception_ptr error;
        bool finished = false;
        auto wrapper = [](QCoro::Task<> t, std::exception_ptr* e, bool* f) -> QCoro::Task<> {
            try {
                co_await std::move(t);
            } catch (...) {
                *e = std::current_exception();
            }
            *f = true;
        }(std::move(task), &error, &finished);
        drive(finished);
        if (error)
            std::rethrow_exception(error);
    }

    std::shared_ptr<zq::mw::FakeMultiWindowTransport> fake = std::make_shared<zq::mw::FakeMultiWindowTransport>();
    std::shared_ptr<GatedTransport> gate = std::make_shared<GatedTransport>(fake);
    zq::platform::FakeOverlayService overlays;
    std::shared_ptr<zq::FakeWindowServiceClock> clock = std::make_shared<zq::FakeWindowServiceClock>();
    zq::test::LogCapture log;
    std::unique_ptr<zq::WindowService> service;
    int nextWindowId = 1;
    bool createFails = false;
    QStringList readyKinds;
    QStringList hiddenKinds;
    QList<std::pair<QString, zq::OverlayFrame>> frameChanges;

private:
    void drive(const bool& finished)
    {
        for (int step = 0; step < 1000 && !finished; ++step) {
            // Let the task reach its next wait (futures resume through the event loop), then move time.
            zq::test::waitUntil([&] { return finished || clock->pendingCount() > 0; }, std::chrono::seconds(5));
            if (finished)
                break;
            clock->advanceToNext();
        }
        ASSERT_TRUE(zq::test::waitUntil([&] { return finished; }));
    }
};

} // namespace zq::test
