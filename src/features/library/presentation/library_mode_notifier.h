#pragma once

#include "core/constants/log_tags.h"
#include "core/constants/stored_settings.h"
#include "core/providers/stored_mode_notifier.h"
#include "features/library/domain/library_mode.h"

#include <QObject>

namespace zq {

/// The Library tab's mode, stored as "libraryMode". Starts as phrases in every run; start-up applies a
/// stored "diagrams" through hydrateMode. Log tag "[LibraryModeNotifier]".
class LibraryModeNotifier final : public QObject,
                                  public StoredModeNotifier<LibraryModeNotifier, LibraryMode, &libraryModeName> {
    Q_OBJECT
public:
    /// The database is taken from `registry` at each write.
    explicit LibraryModeNotifier(ProviderRegistry& registry, QObject* parent = nullptr);

    /// Nothing for the present mode. Otherwise switches (stateChanged is emitted first) and starts the
    /// write of the new mode without waiting; a failure is logged "[LibraryModeNotifier] Persist error: …"
    /// and the mode stays switched.
    void setMode(LibraryMode mode);
    /// Switches to the diagrams mode without storing it.
    void hydrateMode();

    static QString settingKey() { return Setting::libraryMode.keyText(); }
    static QString tag() { return LogTag::libraryModeNotifier; }

Q_SIGNALS:
    void stateChanged(zq::LibraryMode mode);
};

} // namespace zq
