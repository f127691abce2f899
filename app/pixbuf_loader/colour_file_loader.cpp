// SPDX-License-Identifier: MIT
// An image loader for colour files, for programs that read images through
// GdkPixbuf: file managers that make their thumbnails of image types that
// way (pcmanfm), and image viewers. A colour file is a solid square of its
// colour. Only the content is read ("#RRGGBB"); the loader sees a stream,
// not the file, so the attributes are out of its reach.

#include "store/colour_content.h"

#define GDK_PIXBUF_ENABLE_BACKEND
#include <gdk-pixbuf/gdk-pixbuf-io.h>
#undef GDK_PIXBUF_ENABLE_BACKEND

#include <cstring>
#include <string>

namespace {

// Big enough for a large thumbnail without scaling up; a solid colour
// scales to any size asked for without loss.
constexpr int natural_size = 256;

struct Load {
    GdkPixbufModuleSizeFunc size_func;
    GdkPixbufModulePreparedFunc prepared_func;
    GdkPixbufModuleUpdatedFunc updated_func;
    gpointer user_data;
    std::string content;
};

void not_a_colour_file(GError** error) {
    g_set_error_literal(error, GDK_PIXBUF_ERROR, GDK_PIXBUF_ERROR_CORRUPT_IMAGE,
                        "not a colour file: its content is not \"#RRGGBB\"");
}

gpointer begin_load(GdkPixbufModuleSizeFunc size_func, GdkPixbufModulePreparedFunc prepared_func,
                    GdkPixbufModuleUpdatedFunc updated_func, gpointer user_data, GError**) {
    return new Load{size_func, prepared_func, updated_func, user_data, {}};
}

gboolean load_increment(gpointer context, const guchar* data, guint size, GError** error) {
    auto* load = static_cast<Load*>(context);
    // A colour file is a few bytes: anything longer is not one, and is not
    // gathered.
    if (load->content.size() + size > colour_content_limit) {
        not_a_colour_file(error);
        return FALSE;
    }
    load->content.append(reinterpret_cast<const char*>(data), size);
    return TRUE;
}

gboolean stop_load(gpointer context, GError** error) {
    auto* load = static_cast<Load*>(context);
    struct Delete {
        Load* load;
        ~Delete() { delete load; }
    } done{load};

    rgb_color colour{};
    if (!parse_colour_content(load->content, &colour)) {
        not_a_colour_file(error);
        return FALSE;
    }
    int width = natural_size;
    int height = natural_size;
    if (load->size_func != nullptr) {
        load->size_func(&width, &height, load->user_data);
        // The caller only wanted to know the size.
        if (width == 0 || height == 0)
            return TRUE;
    }
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
    if (pixbuf == nullptr) {
        g_set_error_literal(error, GDK_PIXBUF_ERROR, GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY,
                            "no memory for the colour's image");
        return FALSE;
    }
    // Opaque: the alpha a colour file's content stands for is not a
    // transparency.
    const guint32 rgba = (guint32{colour.red} << 24) | (guint32{colour.green} << 16) |
                         (guint32{colour.blue} << 8) | 0xffu;
    gdk_pixbuf_fill(pixbuf, rgba);
    if (load->prepared_func != nullptr)
        load->prepared_func(pixbuf, nullptr, load->user_data);
    if (load->updated_func != nullptr)
        load->updated_func(pixbuf, 0, 0, width, height, load->user_data);
    g_object_unref(pixbuf);
    return TRUE;
}

} // namespace

extern "C" {

G_MODULE_EXPORT void fill_vtable(GdkPixbufModule* module) {
    module->begin_load = begin_load;
    module->stop_load = stop_load;
    module->load_increment = load_increment;
}

G_MODULE_EXPORT void fill_info(GdkPixbufFormat* info) {
    // Ranked below every loader whose files may also start with "#" (XBM's
    // "#define"), so that theirs still load as before.
    static GdkPixbufModulePattern signature[] = {
        {const_cast<char*>("#"), nullptr, 20},
        {nullptr, nullptr, 0},
    };
    static const gchar* mime_types[] = {"image/x-rgbcolor", nullptr};
    static const gchar* extensions[] = {"rgb", nullptr};
    info->name = const_cast<gchar*>("swatchwell-colour");
    info->signature = signature;
    info->description = const_cast<gchar*>("Colour file");
    info->mime_types = const_cast<gchar**>(mime_types);
    info->extensions = const_cast<gchar**>(extensions);
    info->flags = GDK_PIXBUF_FORMAT_THREADSAFE;
    info->license = const_cast<gchar*>("MIT");
}

} // extern "C"
