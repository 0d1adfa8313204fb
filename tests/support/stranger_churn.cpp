/*
 * Acts as a same-user client of a Unix socket that holds `count` connection slots until its
 * standard input stirs or `lifetime` passes. Each round refills the empty slots, prints OPENED
 * once every slot has connected at least once, and then polls standard input and the open sockets.
 * A socket the host hung up on is closed and its slot emptied, so with churn it is connected again
 * in the next round.
 */
#include "stranger_churn.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace zq::test {

void holdStrangerConnections(const QByteArray& path, int count, bool churn, std::chrono::seconds lifetime)
{
    // Raises the soft descriptor limit to the hard one, so many slots plus standard input can be
    // open at once.
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // The address is zeroed first, and the path is cut one byte short of the field so it stays
    // zero-terminated.
    std::memcpy(address.sun_path, path.constData(), std::min(size_t(path.size()), sizeof(address.sun_path) - 1));

    std::vector<int> slots(size_t(count), -1);
    std::vector<bool> opened(size_t(count), false);
    long long opens = 0;
    bool told = false;
    const auto end = std::chrono::steady_clock::now() + lifetime;
    std::vector<pollfd> events;
    while (std::chrono::steady_clock::now() < end) {
        bool waiting = false;
        for (size_t i = 0; i < slots.size(); ++i) {
            // Without churn, a slot that was opened once and then closed stays empty.
            if (slots[i] != -1 || (opened[i] && !churn))
                continue;
            const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            if (descriptor < 0
                || ::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
                // The host's queue is full: again at the next round.
                ::close(descriptor);
                waiting = true;
                continue;
            }
            if (churn) {
                // Sends one, two or three zero bytes, chosen by slot index: slot 0 sends 1, slot 4
                // sends 2, slot 5 sends 3.
                const char length[3] = { 0, 0, 0 };
                (void)::send(descriptor, length, 1 + i % 3, MSG_NOSIGNAL);
            }
            slots[i] = descriptor;
            opened[i] = true;
            ++opens;
        }
        if (!told && std::all_of(opened.begin(), opened.end(), [](bool b) { return b; })) {
            told = true;
            std::printf("OPENED %d\n", count);
            std::fflush(stdout);
        }
        events.clear();
        events.push_back({ STDIN_FILENO, POLLIN, 0 });
        for (const int descriptor : slots)
            if (descriptor != -1)
                events.push_back({ descriptor, POLLRDHUP, 0 });
        // While a connect is waiting, poll for only 1 ms so the retry comes soon; otherwise poll
        // for 100 ms. A failed poll simply starts the next round.
        if (::poll(events.data(), nfds_t(events.size()), waiting ? 1 : 100) < 0)
            continue;
        // Any event on standard input, its end included, stops the loop.
        if (events[0].revents != 0)
            break;
        for (size_t e = 1; e < events.size(); ++e) {
            if (!(events[e].revents & (POLLHUP | POLLRDHUP | POLLERR)))
                continue;
            ::close(events[e].fd);
            // Marks the slot of the closed descriptor as empty.
            std::replace(slots.begin(), slots.end(), events[e].fd, -1);
        }
    }
    for (const int descriptor : slots)
        if (descriptor != -1)
            ::close(descriptor);
    std::printf("OPENS %lld\n", opens);
    std::fflush(stdout);
}

} // namespace zq::test
