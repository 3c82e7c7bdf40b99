/* The interface between the program and a text converter library.
 *
 * A converter is a shared library that turns one foreign file format into RTF and back. The
 * program loads it with dlopen and looks its entry points up by the names below. Texts are
 * zero-terminated UTF-8 (file names in the file system's encoding, which is UTF-8 here) and live
 * in blocks the program owns; the converter never frees them. RTF travels through one transfer
 * block of MT_CONV_TRANSFER_SIZE bytes, handed over by the callbacks.
 *
 * Calls come from the program's user-interface thread only, one conversion at a time. A
 * converter must not let a C++ exception or a longjmp leave an entry point.
 *
 * Required: InitConverter32, IsFormatCorrect32, ForeignToRtf32. The others may be missing.
 */
#ifndef MT_CONVERTER_ABI_H
#define MT_CONVERTER_ABI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A text handed to a converter; the converter may write into a block passed as writable
 * (the class name of IsFormatCorrect32) up to Capacity bytes, its zero byte included. */
typedef struct mt_conv_text {
    char* Data;
    int32_t Capacity;
} mt_conv_text;

/* The transfer block. */
typedef struct mt_conv_transfer {
    unsigned char* Data;
    int32_t Capacity;
} mt_conv_transfer;

#define MT_CONV_TRANSFER_SIZE 16384
#define MT_CONV_CLASS_SIZE 256
#define MT_CONV_ERROR_SIZE 256

/* Output callback (ForeignToRtf32): count valid RTF bytes are at the start of the transfer
 * block; answers 0 to go on, a negative code when it could not take them.
 * Input callback (RtfToForeign32): answers how many RTF bytes it put at the start of the
 * transfer block, 0 once all RTF has been handed over, a negative code on failure.
 * The second argument is a progress value the program does not use.
 * A converter that waits on something slow (another program, say) should call its callback every
 * tenth of a second or so meanwhile: the output callback with a count of 0, or the input callback
 * again after it has answered 0 (it answers 0 again). The program uses these calls to keep its
 * window painted; a negative answer means the converter should stop and return that code
 * (MT_CONV_ERR_STOPPED when the user asked the program to stop the conversion). */
typedef int32_t (*mt_conv_callback)(int32_t count, int32_t percent);

/* Results. 0 is success for a conversion; IsFormatCorrect32 answers MT_CONV_FORMAT_OK when the
 * file is in the converter's format. Codes are 16-bit signed values. */
#define MT_CONV_OK 0
#define MT_CONV_FORMAT_OK 1
#define MT_CONV_ERR_READ (-4)        /* the program could not read the RTF to export */
#define MT_CONV_ERR_MEMORY (-8)      /* no memory, or the program could not take the RTF */
#define MT_CONV_ERR_NO_EXPORT (-14)  /* the library cannot export at all */
#define MT_CONV_ERR_STOPPED (-16)    /* the user stopped the conversion */
/* Codes of the converters this program ships (others choose their own). */
#define MT_CONV_ERR_OPEN_INPUT (-1)
#define MT_CONV_ERR_WRONG_FORMAT (-5)
#define MT_CONV_ERR_WRITE_OUTPUT (-12)
#define MT_CONV_ERR_TOOL_MISSING (-20)
#define MT_CONV_ERR_TOOL_FAILED (-21)
#define MT_CONV_ERR_TOOL_TIMEOUT (-22)

/* owner: the native id of the program's main window (0 when it has none); module: the
 * program's full path. Non-zero: initialised. */
typedef int32_t (*mt_InitConverter32)(uintptr_t owner, const char* module);
typedef void (*mt_UninitConverter)(void);
/* className: writable, holds an empty text; on MT_CONV_FORMAT_OK it holds the class name. */
typedef int16_t (*mt_IsFormatCorrect32)(const mt_conv_text* fileName, mt_conv_text* className);
/* storage is always null. subset is always an empty text. */
typedef int16_t (*mt_ForeignToRtf32)(const mt_conv_text* fileName, void* storage, mt_conv_transfer* buffer,
                                     const mt_conv_text* className, const mt_conv_text* subset,
                                     mt_conv_callback output);
typedef int16_t (*mt_RtfToForeign32)(const mt_conv_text* fileName, void* storage, mt_conv_transfer* buffer,
                                     const mt_conv_text* className, mt_conv_callback input);
/* Non-zero: text (size bytes) holds the error text of code, zero-terminated. */
typedef int32_t (*mt_CchFetchLpszError)(int32_t code, char* text, int32_t size);
/* Looked up, never called by this program. */
typedef int32_t (*mt_RegisterApp)(uint32_t flags, void* functions);
typedef int32_t (*mt_GetReadNames)(mt_conv_text* classNames, mt_conv_text* descriptions, mt_conv_text* extensions);
typedef int32_t (*mt_GetWriteNames)(mt_conv_text* classNames, mt_conv_text* descriptions, mt_conv_text* extensions);
typedef int32_t (*mt_FRegisterConverter)(void* root);

#ifdef __cplusplus
}
#endif

#endif
