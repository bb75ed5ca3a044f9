// The settings files a user can hand us: config.txt, color.txt, networks.txt, downdir.txt,
// home.txt and ip_name.txt. The first byte chooses the file, the rest is its content.
#include "fuzz_common.h"
#include "messaging/ip_name_book.h"
#include "settings/config_files.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    cwfuzz::init_once();
    if (size == 0)
        return 0;
    const QString dir = cwfuzz::scratch();
    static const char* const names[] = {"config.txt",  "color.txt", "networks.txt",
                                        "downdir.txt", "home.txt",  "ip_name.txt"};
    // The first byte picks a name from the table and the rest of the input becomes that file's
    // content; a first byte of 7 gives 7 % 6 = 1, color.txt.
    const int which = data[0] % 6;
    const QString path = dir + u'/' + QString::fromLatin1(names[which]);
    cwfuzz::put(path, cwfuzz::view(data + 1, size - 1));
    switch (which) {
    case 0: {
        const cw::AppConfig c = cw::read_config(path);
        // Whatever config.txt holds, the message maximum read from it must lie between 10 and 100.
        if (c.max_msg < 10 || c.max_msg > 100)
            std::abort();
        (void)cw::charset_code(c.charset_index);
        break;
    }
    case 1:
        if (const auto c = cw::read_color(path))
            (void)cw::message_font_pixel_height(c->font_index);
        break;
    case 2:
        // Only when networks.txt reads is its identity split into group and name.
        if (const auto n = cw::read_networks(path)) {
            QString group, name;
            cw::split_identity(n->identity, &group, &name);
        }
        break;
    // read_down_dir is given the scratch folder, not the file path written above.
    case 3:
        (void)cw::read_down_dir(dir);
        break;
    case 4:
        (void)cw::read_home(path);
        break;
    case 5: {
        // The book must pair each address with one name, and every listed name is looked up again,
        // before the announce addresses are read from the same file.
        const cw::IpNameBook book = cw::IpNameBook::read(path);
        if (book.addresses().size() != book.names().size())
            std::abort();
        for (const QString& n : book.names())
            (void)book.address_of(n);
        (void)cw::ip_name_announce_addresses(path);
        break;
    }
    }
    return 0;
}
