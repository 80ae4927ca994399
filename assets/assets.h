/* The art compiled into the program: complete image files in byte arrays. */
#ifndef ASSETS_H
#define ASSETS_H

extern const unsigned char cardSheetData[];
extern const unsigned int cardSheetDataLength;
extern const unsigned char backgroundData[];
extern const unsigned int backgroundDataLength;
extern const unsigned char logoData[];
extern const unsigned int logoDataLength;

#endif
