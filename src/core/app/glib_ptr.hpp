// Owners of GLib and GObject handles.
#pragma once

#include <glib-object.h>

#include "core/util/owned.hpp"

namespace kx {

template <class T>
using GObjectPtr = util::Ref<T, g_object_ref, g_object_unref>;
using GCharPtr = util::Owned<gchar, g_free>;
using GErrorPtr = util::Owned<GError, g_error_free>;
using GBytesPtr = util::Ref<GBytes, g_bytes_ref, g_bytes_unref>;
using GVariantPtr = util::Ref<GVariant, g_variant_ref, g_variant_unref>;

}  // namespace kx
