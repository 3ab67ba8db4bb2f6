#include "core/net/connection_pool.hpp"

#include <array>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "core/net/https.hpp"

namespace kx::net {

// The TLS sessions of one server's kept handles, so that a second handle's
// new connection resumes instead of a full handshake. libcurl calls the locks
// from whichever thread performs.
struct SslSessionCache {
    SslSessionCache() {
        // A failed share leaves the cache unused: lend_handle() tests for it and attaches nothing.
        if (!share) return;
        curl_share_setopt(share.get(), CURLSHOPT_LOCKFUNC, &lock);
        curl_share_setopt(share.get(), CURLSHOPT_UNLOCKFUNC, &unlock);
        // libcurl keeps this address for the lock callbacks, so the object must not be copied or
        // moved.
        curl_share_setopt(share.get(), CURLSHOPT_USERDATA, this);
        curl_share_setopt(share.get(), CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    }
    SslSessionCache(const SslSessionCache&) = delete;
    SslSessionCache& operator=(const SslSessionCache&) = delete;

    static std::mutex& mutex_of(void* self, curl_lock_data data) {
        auto& cache = *static_cast<SslSessionCache*>(self);
        // One mutex per kind of shared data, so locks on different kinds do not wait for each
        // other.
        return cache.mutexes[static_cast<std::size_t>(data) % cache.mutexes.size()];
    }
    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self) { mutex_of(self, data).lock(); }
    static void unlock(CURL*, curl_lock_data data, void* self) { mutex_of(self, data).unlock(); }

    std::array<std::mutex, CURL_LOCK_DATA_LAST> mutexes{};
    util::Owned<CURLSH, curl_share_cleanup> share{curl_share_init()};
};

namespace {

using CurlUrl = util::Owned<CURLU, curl_url_cleanup>;

// "scheme://host:port" of `url`, the port filled in when it is the default.
std::optional<std::string> server_of(const std::string& url) {
    CurlUrl parsed(curl_url());
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return std::nullopt;
    auto part = [&](CURLUPart which, unsigned flags) -> std::optional<std::string> {
        char* text = nullptr;
        if (curl_url_get(parsed.get(), which, &text, flags) != CURLUE_OK) return std::nullopt;
        // libcurl allocated the text, so it is copied and then released with curl_free().
        std::string value(text);
        curl_free(text);
        return value;
    };
    auto scheme = part(CURLUPART_SCHEME, 0);
    auto host = part(CURLUPART_HOST, 0);
    // An https URL without a port yields 443, so it shares an entry with the same URL that spells
    // out :443.
    auto port = part(CURLUPART_PORT, CURLU_DEFAULT_PORT);
    if (!scheme || !host || !port) return std::nullopt;
    return *scheme + "://" + *host + ":" + *port;
}

std::string trust_key(const Trust& trust) {
    // The kind is part of the key because two rules may carry the same PEM text, or none.
    return std::to_string(static_cast<int>(trust.kind)) + "\n" + trust.anchor_pem;
}

struct KeptServer {
    std::string trust;
    // Tells this entry from a later one for the same server, which gets a new number.
    std::uint64_t id = 0;
    std::uint64_t last_used = 0;
    // Declared before the handles: destroyed after them.
    std::shared_ptr<SslSessionCache> sessions;
    std::vector<CurlPtr> idle{};
};

// Everything taken out of the pool under its lock is destroyed after the lock
// is released: closing a connection may write to the network.
class Pool {
public:
    struct Lent {
        std::uint64_t id;
        std::shared_ptr<SslSessionCache> sessions;
        CurlPtr curl;  // null: none idle
    };

    Lent lend(const std::string& server, const std::string& trust) {
        std::vector<KeptServer> dropped;
        std::lock_guard lock(mutex_);
        auto found = servers_.find(server);
        if (found != servers_.end() && found->second.trust != trust) {
            dropped.push_back(std::move(found->second));
            servers_.erase(found);
            found = servers_.end();
        }
        if (found == servers_.end()) {
            if (servers_.size() >= kMaxKeptServers) dropped.push_back(take_least_recently_used());
            found =
                servers_.emplace(server, KeptServer{trust, next_id_++, 0, std::make_shared<SslSessionCache>()}).first;
        }
        KeptServer& kept = found->second;
        kept.last_used = ++clock_;
        Lent lent{kept.id, kept.sessions, nullptr};
        if (!kept.idle.empty()) {
            lent.curl = std::move(kept.idle.back());
            kept.idle.pop_back();
        }
        return lent;
    }

    // Keeps `curl` (already reset) unless its server was dropped or changed.
    void give_back(const std::string& server, std::uint64_t id, CurlPtr curl) {
        std::lock_guard lock(mutex_);
        auto found = servers_.find(server);
        // If entry 3 was replaced by entry 4 while its handle was out, the ids differ and the
        // handle is not kept. A rejected handle is closed with the parameter, after the lock guard
        // is gone.
        if (found == servers_.end() || found->second.id != id) return;
        if (found->second.idle.size() < kMaxKeptHandlesPerServer) found->second.idle.push_back(std::move(curl));
    }

    void drop_all() {
        std::map<std::string, KeptServer> dropped;
        std::lock_guard lock(mutex_);
        // The swap empties the map under the lock; the connections close once it is released.
        dropped.swap(servers_);
    }

private:
    KeptServer take_least_recently_used() {
        // Needs a non-empty map and the lock held by the caller.
        auto oldest = servers_.begin();
        for (auto it = servers_.begin(); it != servers_.end(); ++it) {
            if (it->second.last_used < oldest->second.last_used) oldest = it;
        }
        KeptServer taken = std::move(oldest->second);
        servers_.erase(oldest);
        return taken;
    }

    std::mutex mutex_;
    std::map<std::string, KeptServer> servers_;
    std::uint64_t next_id_ = 1;
    std::uint64_t clock_ = 0;
};

Pool& pool() {
    static Pool instance;
    return instance;
}

}  // namespace

LentHandle lend_handle(const std::string& url, const Trust& trust) {
    LentHandle handle;
    auto server = server_of(url);
    if (!server) {
        handle.curl_ = new_curl_handle();
        return handle;
    }
    auto lent = pool().lend(*server, trust_key(trust));
    handle.server_ = std::move(*server);
    handle.pool_id_ = lent.id;
    handle.sessions_ = std::move(lent.sessions);
    handle.curl_ = lent.curl ? std::move(lent.curl) : new_curl_handle();
    if (handle.curl_ && handle.sessions_->share)
        curl_easy_setopt(handle.curl_.get(), CURLOPT_SHARE, handle.sessions_->share.get());
    return handle;
}

void LentHandle::give_back() {
    // A moved-from LentHandle has a null curl_ and returns nothing.
    if (!curl_ || server_.empty()) return;
    // Clears every option, among them pointers into the finished exchange;
    // the open connections and the share stay.
    curl_easy_reset(curl_.get());
    pool().give_back(server_, pool_id_, std::move(curl_));
}

void drop_connections() { pool().drop_all(); }

}  // namespace kx::net
