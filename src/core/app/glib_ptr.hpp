// RAII owners for GLib and GObject handles.
#pragma once

#include <glib-object.h>

#include <memory>

namespace kx {

struct GObjectUnref {
    void operator()(gpointer object) const { if (object) g_object_unref(object); }
};
struct GFree {
    void operator()(gpointer memory) const { g_free(memory); }
};
struct GErrorFree {
    void operator()(GError* error) const { if (error) g_error_free(error); }
};
struct GVariantUnref {
    void operator()(GVariant* variant) const { if (variant) g_variant_unref(variant); }
};
struct GBytesUnref {
    void operator()(GBytes* bytes) const { if (bytes) g_bytes_unref(bytes); }
};

template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;
using GCharPtr = std::unique_ptr<gchar, GFree>;
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;
using GBytesPtr = std::unique_ptr<GBytes, GBytesUnref>;
using GVariantPtr = std::unique_ptr<GVariant, GVariantUnref>;

}  // namespace kx
