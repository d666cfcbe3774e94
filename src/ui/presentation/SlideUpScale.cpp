/*
 * Maps a sheet height to its enumerator's name; the last return covers values outside the enum.
 */
#include "ui/presentation/SlideUpScale.hpp"

namespace tessaline {

std::string_view toString(SlideUpScale scale) {
    switch (scale) {
    case SlideUpScale::fullScreen:
        return "fullScreen";
    case SlideUpScale::reduced:
        return "reduced";
    }
    return "fullScreen";
}

} // namespace tessaline
