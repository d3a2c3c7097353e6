# Identity and configuration replies; an unknown request refused.
model 0x80080004
> GET/I/WI12<CR><LF>
< 12....+01234567 
= 1
> GET/I/WI13<CR><LF>
< 13....+TCRu1201 
= 1
> CONF/90<CR><LF>
< 0090/0009
= 1
> CONF/182<CR><LF>
< 0181/0125
= 0
> GET/I/WI61<CR><LF>
< 61..04-00000100 
= 1
? LengthTilt -0.00277777777777778
> GET/I/WI62<CR><LF>
< 62..04+00000200 
= 1
? CrossTilt 0.00555555555555556
> SET/999/0<CR><LF>
< @W139
= 1
? ReplyStatus 64
