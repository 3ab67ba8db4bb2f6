// The handle owners free each handle exactly once, and a Ref keeps a real
// GObject alive exactly as long as one of its copies does.
#include "core/util/owned.hpp"

#include <glib-object.h>
#include <gtest/gtest.h>

#include <vector>

namespace kx::util {
namespace {

std::vector<int*> freed;
void record_free(int* handle) { freed.push_back(handle); }

TEST(Owned, FreesItsHandleOnceAndNeverANullOne) {
    freed.clear();
    int a = 0, b = 0;
    {
        Owned<int, record_free> owner(&a);
        Owned<int, record_free> empty;
        Owned<int, record_free> moved = std::move(owner);
        EXPECT_TRUE(freed.empty());
        moved.reset(&b);
        EXPECT_EQ(freed, std::vector<int*>{&a});
    }
    EXPECT_EQ(freed, (std::vector<int*>{&a, &b}));
}

using ObjectRef = Ref<GObject, g_object_ref, g_object_unref>;

// Set when the watched object is finalized.
struct Finalized {
    explicit Finalized(GObject* object) { g_object_weak_ref(object, &Finalized::note, this); }
    static void note(gpointer self, GObject*) { static_cast<Finalized*>(self)->done = true; }
    bool done = false;
};

TEST(Ref, SharesTheObjectAcrossCopiesAndUnrefsTheLastOne) {
    auto* raw = static_cast<GObject*>(g_object_new(G_TYPE_OBJECT, nullptr));
    Finalized watch(raw);
    {
        ObjectRef first(raw);  // adopts the creation's reference
        {
            ObjectRef copy = first;
            EXPECT_EQ(copy.get(), raw);
            EXPECT_EQ(raw->ref_count, 2u);
            ObjectRef assigned;
            assigned = copy;
            EXPECT_EQ(raw->ref_count, 3u);
            ObjectRef moved = std::move(assigned);
            EXPECT_FALSE(assigned);
            EXPECT_EQ(raw->ref_count, 3u);
        }
        EXPECT_EQ(raw->ref_count, 1u);
        EXPECT_FALSE(watch.done);

        ObjectRef retained = ObjectRef::retain(raw);
        EXPECT_EQ(raw->ref_count, 2u);
        GObject* handed = retained.release();
        EXPECT_EQ(raw->ref_count, 2u);
        g_object_unref(handed);
        first = first;  // self-assignment keeps the reference
        EXPECT_EQ(raw->ref_count, 1u);
    }
    EXPECT_TRUE(watch.done);
}

}  // namespace
}  // namespace kx::util
