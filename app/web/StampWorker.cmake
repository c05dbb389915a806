# Writes OUT/sw.js from TEMPLATE with the stamp of the build's files in OUT.
set(stamp "")
foreach(f isle.js isle.wasm isle.data index.html manifest.webmanifest icon.svg icon-192.png
          icon-512.png)
    file(SHA256 ${OUT}/${f} h)
    string(APPEND stamp ${h})
endforeach()
string(SHA256 stamp "${stamp}")
string(SUBSTRING ${stamp} 0 16 stamp)
file(READ ${TEMPLATE} text)
string(REPLACE "@BUILD_STAMP@" ${stamp} text "${text}")
file(WRITE ${OUT}/sw.js.tmp "${text}")
file(RENAME ${OUT}/sw.js.tmp ${OUT}/sw.js)
