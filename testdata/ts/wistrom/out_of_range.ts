# "/Dp" integer items: a value that does not fit an int is no answer.
model 0x00100004
> /Dp 4<CR><LF>
< Dp,4,3<CR>
= 1
? Compensator 3
< Dp,4,99999999999<CR>
= 0
? Compensator 3
> /Dp 6<CR><LF>
< Dp,6,1<CR>
= 1
? OptionDo6 1
< Dp,6,-2147483649<CR>
= 0
? OptionDo6 1
